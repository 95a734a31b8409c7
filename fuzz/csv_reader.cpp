// The data-table reader on the text of a table: every row and cell reads without trouble, in
// every typed form the game asks for, and a key lookup finds the first row it matches.
#include <cmath>
#include <string>

#include "FuzzCheck.h"
#include "ui/CSVReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    const std::string_view text = fuzz::Bytes(data, size);
    const CSVTable rows = CSVReader::Parse(text);

    for (const CSVRow& row : rows) {
        for (const std::string& column : row.Columns()) {
            Require(row.Has(column), "a listed column is held");
            const CSVValue& cell = row[column];
            const std::string shown = cell.AsText();
            if (auto i = cell.TryInt()) Require(cell.AsInt() == *i, "AsInt agrees with TryInt");
            // NaN is left out because it never equals itself, so the comparison would fail even on
            // a right read.
            if (auto f = cell.TryFloat(); f && !std::isnan(*f)) {
                Require(cell.AsFloat() == *f, "AsFloat agrees with TryFloat");
            }
            Require(cell.Equals(shown), "a cell equals its own text form");
            if (!cell.IsText()) {
                // The comparison is exact, so the text form has to carry enough digits to give the
                // same float again. NaN passes when both sides are NaN.
                const float again = CSVValue::FromField(shown).AsFloat();
                Require(
                    again == cell.AsFloat() || (std::isnan(again) && std::isnan(cell.AsFloat())),
                    "a number's text form reads back as the same number");
            }
            (void)row.Int(column);
            (void)row.Float(column);
        }
    }
    if (!rows.empty()) {
        const std::vector<std::string> columns = rows.front().Columns();
        if (!columns.empty()) {
            // The key comes from the first row itself, so no earlier row can match. With a first
            // column of a, b, a the key is "a", and Find must give the first row, not the third;
            // comparing addresses also rules out a copy.
            const std::string key = rows.front().Text(columns.front());
            const CSVRow* found = CSVReader::Find(rows, columns.front(), key);
            Require(found == &rows.front(), "Find gives the first row that matches");
            // The first row alone guarantees one match, so an empty result here would contradict
            // Find.
            Require(!CSVReader::FindAll(rows, columns.front(), key).empty(), "FindAll finds it");
        }
    }
    (void)CSVReader::Find(rows, "", "");
    return 0;
}
