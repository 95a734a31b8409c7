// The embedded service's content files (content/Service/...): a file the loader reads either
// loads or is refused with the service's own error naming it; nothing else escapes. Settings that
// load make a service whose fresh session answers its next call.
#include "platform/backend/service_content.h"

#include <string>

#include "FuzzCheck.h"
#include "FuzzFolder.h"
#include "platform/backend.h"
#include "platform/backend/embedded_service.h"

namespace {

// The first byte picks the file the rest of the input becomes.
const char* const kFiles[] = {
    "settings.json",
    "policy.json",
    "coupons.json",
    "notices.json",
    "mail.json",
    "ranks.json",
    "store.json",
    "Charts/CharacterInform.csv",
    "Probability/Draw.json",
    "chart_columns.json",
};

void SignedInCallWorks(const std::filesystem::path& content) {
    backend::EmbeddedService service(backend::ServiceOptions::ForTests(content));
    backend::Client client(service);
    bool signedIn = false;
    client.SignUp(backend::NoOwner, "fuzzguest", "pw-fuzzguest-for-the-content-fuzzer", "",
                  [&](const backend::Reply& r) { signedIn = r.IsSuccess(); });
    for (int i = 0; i < 5; ++i) client.DeliverDue();
    if (!signedIn) return;
    const backend::Reply rows = client.GetRowsSync("ProducerInform");
    fuzz::Require(rows.GetStatusCode() != "401", "a fresh session is not expired at once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string file = kFiles[data[0] % std::size(kFiles)];
    const std::filesystem::path& dir = fuzz::FreshFolder("service_content");
    fuzz::WriteFile(dir / "Service" / file, fuzz::Bytes(data + 1, size - 1));
    try {
        (void)backend::LoadServiceContent(dir);
    } catch (const backend::ServiceError& e) {
        // the file at fault, or the chart a file names that is missing
        fuzz::Require(std::string(e.what()).find((dir / "Service").string()) != std::string::npos,
                      "a refusal names the file");
        return 0;
    }
    if (file == "settings.json") SignedInCallWorks(dir);
    return 0;
}
