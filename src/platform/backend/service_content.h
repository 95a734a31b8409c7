// Content of the embedded service read from content/Service/ (layout in content_loader.cpp).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace backend {

struct ProbabilityElement {
    std::string rewardId;
    std::string rewardType;
    std::string rewardCount;
    double weight = 0;
};

struct ProbabilityFile {
    std::string id;
    std::string name;
    std::vector<ProbabilityElement> elements;
};

// A ranking board: each player's first row of `table` (that matches every `filter` column's
// text) scores with the number in `column`, or, with a "sum" option, with the sum of `sumColumn`
// over all the player's rows of `sumTable` (a player without such rows is not on the board).
// Scores are clamped to 0..2^31-1; higher scores rank first.
struct RankBoard {
    std::string id;
    std::string table;
    std::string column;
    std::string sumTable, sumColumn;
    std::map<std::string, std::string> filter;
    // Parts of "extraData", joined by ";": "@nickname", a column name, or "Column:N" for the N-th
    // (1-based) ";"-part of a text column. Empty: the rows carry no "extraData".
    std::vector<std::string> extraData;
    // Columns of the scored row copied into the board rows as they are (typed cells).
    std::vector<std::string> columns;
};

struct ServiceContent {
    Json settings = Json::object();
    Json policy = Json::object();
    // Never changed once read: the client in the same process shares them.
    std::shared_ptr<const std::vector<Chart>> charts = std::make_shared<const std::vector<Chart>>();
    std::vector<ProbabilityFile> probability;
    Json coupons = Json::array();
    Json notices = Json::array();
    Json mail = Json::array();
    std::vector<RankBoard> boards;
    std::vector<StoreProduct> store;
};

// Reads what exists. Throws ServiceError naming the file (and the line or entry) when a file is
// malformed: JSON syntax, CSV quoting, a row with another number of cells than the header, a count
// or time that is none, a file of the wrong shape, a setting out of its range, or a chart that
// Service/chart_columns.json names but that is missing, lacks a column or holds no number where
// a number belongs.
ServiceContent LoadServiceContent(const std::filesystem::path& contentDir);

// Comma-separated text with a header line; quoted cells may hold commas, quotes ("") and line
// breaks. Returns false (with "line N: reason") on an unterminated quote, a stray quote or a row
// with another number of cells than the header.
// `rowLines`, when given, gets the line each row starts on (from 1).
bool ParseCsvChart(const std::string& text, Chart& chart, std::string& error,
                   std::vector<std::size_t>* rowLines = nullptr);

}  // namespace backend
