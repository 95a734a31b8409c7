// Reply readers of the backend client on a reply body parsed from bytes, as a networked service
// would send it: the typed-cell readers on every row, column and map member, the body members
// the calls read, and the client's chart cache filled from the body.
#include <cmath>
#include <string>

#include "FuzzCheck.h"
#include "platform/backend.h"

namespace {

using backend::Json;
using fuzz::Require;

// Answers every call with the body under test.
class BodyService : public backend::Service {
  public:
    // The request goes unread, so the chart load and the server time call get the same answer.
    backend::Reply Handle(const backend::Request&) override {
        return backend::Reply::Success(body);
    }
    Json body = Json::object();
};

void ReadCell(const Json& cell) {
    const auto text = backend::ReadText(cell);
    const auto integer = backend::ReadInt(cell);
    const auto number = backend::ReadFloat(cell);
    // A cell that is itself a JSON number may come out infinite; a number read from another kind
    // of cell, such as the text "1e999", must be finite.
    if (number) Require(std::isfinite(*number) || cell.is_number(), "a text number is finite");
    (void)text;
    (void)integer;
}

void ReadRow(const Json& row) {
    (void)backend::InDateOf(row);
    // Leaving here matters because items() also walks arrays, with indexes as names: the row [7]
    // would send a column "0" into the loop.
    if (!row.is_object()) {
        Require(!backend::HasColumn(row, "inDate"), "a row that is no object has no columns");
        return;
    }
    for (const auto& [name, cell] : row.items()) {
        Require(backend::HasColumn(row, name), "a column of the row is found");
        ReadCell(cell);
        // Both sides share one fallback, so the typed reader must fall back exactly when the cell
        // reader gives nothing.
        Require(backend::TextOf(row, name, "?") == backend::ReadText(cell).value_or("?"),
                "TextOf reads the column's cell");
        Require(backend::IntOf(row, name, -7) == backend::ReadInt(cell).value_or(-7),
                "IntOf reads the column's cell");
        (void)backend::FloatOf(row, name);
        for (const auto& [key, member] : backend::MapOf(row, name).items()) {
            (void)key;
            ReadCell(member);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::Bytes(data, size);
    // With the last argument false, malformed text gives a discarded value instead of an
    // exception.
    Json body = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (body.is_discarded()) return 0;

    const backend::Reply reply = backend::Reply::Success(body);
    Require(reply.Rows().is_array(), "rows are a list");
    for (const Json& row : reply.Rows()) ReadRow(row);
    ReadRow(reply.GetBody());
    for (const char* list : {"fromAdmin", "items", "inDates"}) {
        if (const Json* rows = backend::Column(reply.GetBody(), list); rows && rows->is_array()) {
            for (const Json& row : *rows) ReadRow(row);
        }
    }
    if (auto stamp = backend::TextOf(reply.GetBody(), "utcTime"); !stamp.empty()) {
        (void)backend::ParseUtc(stamp);
    }

    // Both live on from input to input. The service comes first because the client is built on it,
    // and statics are destroyed in reverse order.
    static BodyService service;
    static backend::Client client(service);
    service.body = std::move(body);
    const backend::Reply charts = client.LoadAllChartsSync();
    Require(charts.IsSuccess(), "the stand-in answers with success");
    for (const std::string& name : client.ChartNames()) {
        const backend::Chart* chart = client.GetChart(name);
        Require(chart != nullptr, "a listed chart is found by its name");
        for (const backend::ChartRow& row : chart->rows) {
            // A row may be shorter than the header: with three columns and two cells, Get is still
            // asked for the third.
            Require(row.cells.size() <= chart->columns.size(), "a chart row fits its columns");
            for (const std::string& column : chart->columns) (void)row.Get(column);
        }
    }

    std::string seen;
    // The callback holds a reference to a local while the client outlives this call, so it must
    // have run before the return; the check for no pending callbacks guards that.
    client.GetServerTime(backend::NoOwner, [&](const backend::Reply& r) {
        seen = backend::TextOf(r.GetBody(), "utcTime");
        (void)backend::ParseUtc(seen);
    });
    client.DeliverDue();
    client.DeliverDue();
    Require(client.PendingCallbacks() == 0, "the reply is delivered");
    return 0;
}
