// Reader of the game's data tables ("TableList/DT_*"): comma-separated text, line 0 the column
// names, every later line one row of typed cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One cell: a 32-bit integer, a 32-bit float or a text; "missing" for a column the line did not
// supply.
class CSVValue {
  public:
    CSVValue() = default;
    explicit CSVValue(std::int32_t v) : v_(v) {}
    explicit CSVValue(float v) : v_(v) {}
    explicit CSVValue(std::string v) : v_(std::move(v)) {}

    // A raw field as it stands in the file: surrounding quotes and every backslash removed, then
    // typed (integer, else float, else text) by fixed rules, whatever the machine's locale.
    static CSVValue FromField(std::string_view raw);

    bool IsInt() const { return std::holds_alternative<std::int32_t>(v_); }
    bool IsFloat() const { return std::holds_alternative<float>(v_); }
    bool IsText() const { return std::holds_alternative<std::string>(v_); }
    bool IsMissing() const { return std::holds_alternative<std::monostate>(v_); }

    // Text form: an integer's decimal digits, a float's shortest form (1 for 1.0, 2.5 for 2.50),
    // a text itself; a missing cell is the empty text.
    std::string AsText() const;
    // Integer parse of the text form, as callers read counts, grades and times; 0 when it is not
    // an integer (1.5, "abc", missing).
    std::int32_t AsInt() const;
    std::optional<std::int32_t> TryInt() const;
    // Float parse of the text form; 0 when it is not a number.
    float AsFloat() const;
    std::optional<float> TryFloat() const;
    // Key comparison through the text form: exact and case-sensitive.
    bool Equals(std::string_view key) const;

    friend bool operator==(const CSVValue&, const CSVValue&) = default;

  private:
    std::variant<std::monostate, std::int32_t, float, std::string> v_;
};

// The column names of one table, shared by its rows. A name written twice is one column.
class CSVHeader {
  public:
    explicit CSVHeader(const std::vector<std::string_view>& names);
    std::size_t Count() const { return slotOf_.size(); }  // columns as written
    std::size_t Slot(std::size_t column) const { return slotOf_[column]; }
    std::size_t SlotCount() const { return names_.size(); }
    const std::string& Name(std::size_t slot) const { return names_[slot]; }
    std::optional<std::size_t> Find(std::string_view name) const;

  private:
    std::vector<std::string> names_;   // distinct names, first appearance order
    std::vector<std::size_t> slotOf_;  // written column index -> distinct slot
};

class CSVRow {
  public:
    explicit CSVRow(std::shared_ptr<const CSVHeader> header);

    // Stores the value of written column j; a later column of the same name replaces it.
    void Set(std::size_t column, CSVValue v) { cells_[header_->Slot(column)] = std::move(v); }

    // The cell of a column; a column the line did not supply reads as a missing cell (empty
    // text, 0).
    const CSVValue& operator[](std::string_view column) const;
    bool Has(std::string_view column) const;
    std::string Text(std::string_view column) const { return (*this)[column].AsText(); }
    std::int32_t Int(std::string_view column) const { return (*this)[column].AsInt(); }
    float Float(std::string_view column) const { return (*this)[column].AsFloat(); }

    // Column names this row holds, in header order.
    std::vector<std::string> Columns() const;

    friend bool operator==(const CSVRow& a, const CSVRow& b);

  private:
    std::shared_ptr<const CSVHeader> header_;
    std::vector<CSVValue> cells_;  // by slot
};

using CSVTable = std::vector<CSVRow>;

class CSVReader {
  public:
    // Rows of the data table at a resource path ("TableList/DT_SoundInform"), read afresh at every
    // call. A path that names no table gives no rows (and one log line).
    static CSVTable Read(std::string_view path);
    // Rows of a data table text, in file order.
    static CSVTable Parse(std::string_view text);
    // The same with only the named columns read: every other cell is missing. For a reader of a
    // few columns of a wide table, which need not type every field.
    static CSVTable Parse(std::string_view text, std::initializer_list<std::string_view> columns);

    // First row, in file order, whose column equals key by text form; none when no row does.
    static const CSVRow* Find(const CSVTable& rows, std::string_view column, std::string_view key);
    // Every matching row, in file order.
    static std::vector<const CSVRow*> FindAll(const CSVTable& rows, std::string_view column,
                                              std::string_view key);

    // Line and field splitting, exposed for tools and the benchmark. A comma separates fields
    // exactly when the rest of its line holds an even number of double quotes.
    static void SplitFields(std::string_view line, std::vector<std::string_view>& out);

  private:
    static CSVTable ParseColumns(std::string_view text,
                                 std::initializer_list<std::string_view> columns, bool only);
};
