// bellu-service with a certificate speaks HTTPS only; the game reaches it when it trusts the
// certificate's authority, and refuses it otherwise.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fstream>

#include "platform/backend/hosted_service.h"
#include "platform/http.h"
#include "server/ServiceServer.h"
#include "support/PgCluster.h"
#include "support/TempDir.h"

namespace {

// A self-signed certificate for 127.0.0.1 (its own authority), as PEM texts.
struct Certificate {
    std::string cert, key;
    Certificate() {
        EVP_PKEY* pkey = EVP_EC_gen("P-256");
        X509* x = X509_new();
        // The version field counts from zero, so 2 means X.509 v3, the version that allows the
        // extensions added below.
        X509_set_version(x, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x), 7);
        X509_gmtime_adj(X509_getm_notBefore(x), 0);
        // Valid from now for 3600 seconds, one hour, which is enough for the test run.
        X509_gmtime_adj(X509_getm_notAfter(x), 3600);
        X509_set_pubkey(x, pkey);
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("bellu test"), -1, -1, 0);
        // Issuer and subject are the same name, which makes the certificate its own authority.
        X509_set_issuer_name(x, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // The certificate is passed as both issuer and subject, in line with its being
        // self-signed.
        X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
        // The client connects to an IP address, which is matched against the IP entry of the
        // alternative names and not against the CN. CA:TRUE marks the certificate as an authority,
        // so the same file can serve as the trusted root.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(x, ext, -1);
            // X509_add_ext stores a copy, so the extension made here is still ours to free.
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers the names, dates, key and extensions; a
        // later change would make it invalid.
        X509_sign(x, pkey, EVP_sha256());
        cert = Pem([&](BIO* b) { PEM_write_bio_X509(b, x); });
        key = Pem([&](BIO* b) {
            PEM_write_bio_PrivateKey(b, pkey, nullptr, nullptr, 0, nullptr, nullptr);
        });
        X509_free(x);
        EVP_PKEY_free(pkey);
    }
    // Collects in memory what the given writer prints and returns it as text.
    template <typename F>
    static std::string Pem(F write) {
        BIO* b = BIO_new(BIO_s_mem());
        write(b);
        char* data = nullptr;
        const long n = BIO_get_mem_data(b, &data);
        // The data pointer belongs to the BIO, so the bytes are copied out before it is freed.
        std::string out(data, static_cast<std::size_t>(n));
        BIO_free(b);
        return out;
    }
};

TEST(Tls, TheGameReachesAnHttpsServiceWhoseAuthorityItTrustsAndNoOther) {
    Certificate c;
    support::TempDir dir;
    const std::string caFile = (dir.path / "ca.pem").string();
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // client reads it.
    std::ofstream(caFile) << c.cert;
    server::ServerOptions o;
    o.postgres = support::FreshPgSchema();
    o.content = "content";
    o.secret = backend::NewSecret();
    o.workers = 1;
    o.tlsCertificate = c.cert;
    o.tlsKey = c.key;
    server::ServiceServer s(o);
    const std::string url = "https://127.0.0.1:" + std::to_string(s.Port());

    backend::HostedOptions trusting = backend::HostedOptions::For(url);
    trusting.caFile = caFile;
    backend::HostedService good(trusting);
    const backend::Reply time = good.Handle({"ServerTime", "", backend::Json::object()});
    EXPECT_TRUE(time.IsSuccess()) << time.Describe();
    EXPECT_FALSE(backend::TextOf(time.GetBody(), "utcTime").empty());

    // The same address without the authority file. The handshake fails before any HTTP answer, so
    // the status is "0" and not an HTTP code.
    backend::HostedService doubting(backend::HostedOptions::For(url));
    const backend::Reply refused = doubting.Handle({"ServerTime", "", backend::Json::object()});
    EXPECT_EQ(refused.GetStatusCode(), "0") << refused.Describe();

    // plain HTTP reaches nothing on the HTTPS port
    backend::HostedService plain(
        backend::HostedOptions::For("http://127.0.0.1:" + std::to_string(s.Port())));
    EXPECT_FALSE(plain.Handle({"ServerTime", "", backend::Json::object()}).IsSuccess());
}

}  // namespace
