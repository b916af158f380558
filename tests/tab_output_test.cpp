// The ladder tool in a pipeline: "-" as standard input and output for every
// file it reads or writes, a named pipe read as a file, and the CSV and JSON
// it writes for programs: one set of names, numbers only where numbers go.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <thread>

#include "storage/ladder.h"
#include "tests/support.h"
#include "tests/tool_run.h"
#include "tool/tab_table.h"

namespace {

const std::string sampleTab = std::string(DOMREK_SOURCE_DIR) + "/examples/domrek.tab";
const std::string oneStep = "1 0 2 1 1 1\n";

std::string textOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class TabOutput : public ::testing::Test {
  protected:
    TestConsole testConsole;
    TempFolder folder;
};

// The keys of each object of a JSON array as this tool writes it (one
// object a line), in order.
std::vector<std::vector<std::string>> jsonKeys(const std::string& json) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(json);
    const std::regex key("\"([a-z0-9_]+)\": ");
    for (std::string line; std::getline(in, line);) {
        if (line.find('{') == std::string::npos) continue;
        std::vector<std::string> names;
        for (std::sregex_iterator at(line.begin(), line.end(), key), end; at != end; ++at) names.push_back((*at)[1]);
        rows.push_back(names);
    }
    return rows;
}

std::vector<std::vector<std::string>> csvLines(const std::string& csv) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        size_t from = 0;
        for (size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
            fields.push_back(line.substr(from, comma - from));
        fields.push_back(line.substr(from));
        lines.push_back(fields);
    }
    return lines;
}

}  // namespace

TEST_F(TabOutput, EveryFileReadOrWrittenCanBeAStandardStream) {
    // A table on standard input makes a file; the file on standard input
    // is shown, checked and used.
    // Its next step is off the ladder, so that check finds something to say.
    ToolRun made = runTool({"make", "--force", "-", "x.tab"}, oneStep);
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_TRUE(loadLadderFile("x.tab"));
    EXPECT_EQ(ladderCount(), 1);
    const std::string ladder = textOf(readBytes("x.tab"));

    ToolRun shown = runTool({"show", "-"}, ladder);
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out.substr(0, shown.out.find('\n')),
              "# Ladder from standard input: 1 step. Negative discounts are surcharges.");
    EXPECT_NE(shown.out.find("\n 1   0.0  2  1  1  1\n"), std::string::npos) << shown.out;
    EXPECT_EQ(shown.err,
              "domrek-tab: warning: standard input: step 1: the next step after 0 claims, 2, is outside the ladder "
              "(step 1 only)\n");

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* out;  // a line of standard output, or of standard error when refused
    } cases[] = {
        {{"check", "-"}, 1, "standard input: step 1: the next step after 0 claims, 2, is outside the ladder"},
        {{"project", "1000", "1", "10", "-", "--csv"}, 0, "corrected,,0.00,0.00,0.00"},
        {{"advise", "1000", "1", "10", "500", "-", "--csv"},
         1,
         "domrek-tab: no advice: step 1 leads after a claim-free year to 2, which is not on the ladder (step 1 only)"},
    };
    for (const Case& c : cases) {
        ToolRun r = runTool(c.args, ladder);
        EXPECT_EQ(r.status, c.status) << c.args[0] << r.err;
        const std::string& said = c.args[0] == "advise" ? r.err : r.out;
        EXPECT_NE(said.find(c.out), std::string::npos) << c.args[0] << "\n" << said;
    }

    // The ladder's bytes on standard output, table from a file or from
    // standard input: nothing is written beside it, nothing said.
    ToolRun toOut = runTool({"make", "--force", "-", "-"}, oneStep);
    ASSERT_EQ(toOut.status, 0) << toOut.err;
    EXPECT_EQ(toOut.out, ladder);
    writeBytes("t.txt", {oneStep.begin(), oneStep.end()});
    ToolRun fromFile = runTool({"make", "t.txt", "-", "--force"});
    EXPECT_EQ(fromFile.out, ladder);
    EXPECT_EQ(fromFile.err,
              "domrek-tab: warning: t.txt: step 1: the next step after 0 claims, 2, is outside the "
              "ladder (step 1 only)\n");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"t.txt", "x.tab"}));
    // Shown and made again through a pipe: the same bytes.
    ToolRun again = runTool({"make", "-", "-"}, runTool({"show", "-"}, textOf(readBytes(sampleTab))).out);
    EXPECT_EQ(again.out, textOf(readBytes(sampleTab)));
}

TEST_F(TabOutput, WhatIsWrongOnStandardInputIsSaidOfStandardInput) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        const char* message;
    } cases[] = {
        {{"make", "-", "x.tab"},
         "1 abc 1 1 1 1\n",
         "domrek-tab: standard input:1: the discount \"abc\" is not a number\n"},
        {{"check", "-"},
         oneStep,
         "domrek-tab: standard input: holds text, not a ladder file; to make one from a text table, run: domrek-tab "
         "make - FILE\n"},
        {{"project", "1000", "1", "10", "-"}, oneStep, "domrek-tab: standard input: holds text, not a ladder file;"},
        {{"project", "1000", "7", "10", "-"},
         textOf(readBytes(sampleTab)),
         "domrek-tab: STEP 7 is not on the ladder in standard input"},
        {{"advise", "1000", "1", "10", "5", "-"}, "", "domrek-tab: the ladder in standard input gives no step a value"},
    };
    // The sample has step 7: a ladder of five steps has not.
    cases[3].input = cases[3].input.substr(0, 5 * 12);
    for (const Case& c : cases) {
        ToolRun r = runTool(c.args, c.input);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "") << c.args[0];
    }
    EXPECT_TRUE(folder.names().empty());
}

// /dev/stdin of a pipeline, or a shell's <(...), is a pipe named by a path:
// it is read to its end as a file is.
TEST_F(TabOutput, APipeNamedByItsPathIsReadToItsEnd) {
    ASSERT_EQ(mkfifo("ladder.pipe", 0600), 0);
    const std::vector<uint8_t> sample = readBytes(sampleTab);
    std::thread writer([&] {
        int fd = open("ladder.pipe", O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        // In two pieces, as a slow writer gives them.
        ASSERT_EQ(write(fd, sample.data(), 100), 100);
        usleep(20000);
        ASSERT_EQ(write(fd, sample.data() + 100, sample.size() - 100), static_cast<ssize_t>(sample.size() - 100));
        close(fd);
    });
    ToolRun r = runTool({"check", "ladder.pipe"});
    writer.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "ladder.pipe: 20 steps, nothing found\n");
}

TEST(TabTable, CsvAndJsonWriteTheSameNamesAndValues) {
    std::vector<TableRow> rows = {
        {wholeCell("step", 3), amountCell("amount", -0.001), discountCell("discount", 1.65f),
         textCell("note", "a, \"b\"\n"), noNumberCell("year")},
        {wholeCell("step", -4), amountCell("amount", 1234.5), discountCell("discount", std::nanf("")),
         textCell("note", "\x01\\"), wholeCell("year", 2)},
    };
    std::ostringstream csv, json;
    writeTable(rows, OutputForm::Csv, csv);
    writeTable(rows, OutputForm::Json, json);
    EXPECT_EQ(csv.str(),
              "step,amount,discount,note,year\n"
              "3,0.00,1.65,\"a, \"\"b\"\"\n\",\n"
              "-4,1234.50,nan,\x01\\,2\n");
    EXPECT_EQ(
        json.str(),
        "[\n"
        "  {\"step\": 3, \"amount\": 0.00, \"discount\": 1.65, \"note\": \"a, \\\"b\\\"\\u000a\", \"year\": null},\n"
        "  {\"step\": -4, \"amount\": 1234.50, \"discount\": null, \"note\": \"\\u0001\\\\\", \"year\": 2}\n"
        "]\n");
    std::ostringstream none;
    writeTable({}, OutputForm::Json, none);
    EXPECT_EQ(none.str(), "[]\n");
}

// For each command: the CSV header is the JSON objects' keys, and a column
// that holds a number on one row holds a number (or nothing) on every row.
TEST_F(TabOutput, EachCommandsCsvAndJsonAgree) {
    writeBytes("domrek.tab", readBytes(sampleTab));
    const std::vector<std::vector<std::string>> commands = {
        {"project", "1000", "12", "10"},
        {"advise", "1000", "12", "10", "1700", "--own-risk", "250"},
        {"advise", "612,40", "12", "10", "90", "--net", "--claimed", "2", "--years", "3"},
    };
    const std::regex number("-?[0-9]+(\\.[0-9]+)?");
    for (std::vector<std::string> args : commands) {
        args.push_back("--csv");
        ToolRun csv = runTool(args);
        args.back() = "--json";
        ToolRun json = runTool(args);
        ASSERT_EQ(csv.status, 0) << csv.err;
        ASSERT_EQ(json.status, 0) << json.err;
        auto lines = csvLines(csv.out);
        auto keys = jsonKeys(json.out);
        ASSERT_EQ(keys.size() + 1, lines.size()) << json.out;
        for (const auto& k : keys) EXPECT_EQ(k, lines[0]) << args[0];
        for (size_t col = 0; col < lines[0].size(); ++col) {
            bool numeric = false;
            for (size_t row = 1; row < lines.size(); ++row)
                numeric = numeric || std::regex_match(lines[row][col], number);
            for (size_t row = 1; row < lines.size(); ++row) {
                const std::string& field = lines[row][col];
                if (numeric)
                    EXPECT_TRUE(field.empty() || std::regex_match(field, number)) << lines[0][col] << ": " << field;
                else
                    EXPECT_FALSE(std::regex_match(field, number)) << lines[0][col] << ": " << field;
            }
        }
        for (const std::string& name : lines[0]) EXPECT_TRUE(std::regex_match(name, std::regex("[a-z][a-z0-9_]*")));
    }
    ToolRun shown = runTool({"show", "--json"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    auto keys = jsonKeys(shown.out);
    ASSERT_EQ(keys.size(), 20u);
    EXPECT_EQ(keys[0], (std::vector<std::string>{"step", "discount", "next_step_0_claims", "next_step_1_claim",
                                                 "next_step_2_claims", "next_step_3_claims"}));
    EXPECT_EQ(shown.out.substr(0, shown.out.find('\n', 2)),
              "[\n  {\"step\": 1, \"discount\": -30.0, \"next_step_0_claims\": 2, \"next_step_1_claim\": 1, "
              "\"next_step_2_claims\": 1, \"next_step_3_claims\": 1},");
}
