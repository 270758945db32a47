#include "sync/SyncFromReport.h"

#include "base/Error.h"
#include "model/Rules.h"
#include "model/TimeText.h"
#include "model/Validation.h"
#include "sync/TransactionReport.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace zorozod {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The space-to-"0" change of a time or credit field's first two characters.
std::string ZeroFilled(std::string_view field) {
    std::string text(field);
    if (text[0] == ' ') text[0] = '0';
    if (text[1] == ' ') text[1] = '0';
    return text;
}

// The time rule: a field of more than zero minutes with its blanks filled, else the default.
std::string TimeCell(std::string_view field, std::string_view fallback) {
    return TimeToMinutes(field) > 0 ? ZeroFilled(field) : std::string(fallback);
}

std::string CreditCell(std::string_view field) { return field == "     " ? "00:00" : ZeroFilled(field); }

// Whether a loaded line would break off the merge pass: a character test on
// the line or on one of its fields reaching past its end.
bool BreaksOff(std::string_view line, std::string_view code, bool adds) {
    for (const ReportField time : {report::kOnTime, report::kOffTime}) {
        const std::string_view field = FieldOf(line, time);
        if (TimeToMinutes(field) > 0 && field.size() < 2) return true;
    }
    const std::string_view credit = FieldOf(line, report::kCredit);
    if (credit != "     " && credit.size() < 2) return true;
    if (!CharAt(line, report::kDutyMark)) return true;
    if (adds && (code.empty() || (IsDigit(code[0]) && code.size() < 2))) return true;
    return false;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The key numbers below are words, with kNoNumber for none (an optional
// would be handed back through memory, once for each row and line).
constexpr std::uint32_t kNoNumber = 0xFFFFFFFFu;

// A 2-char code of up to two bytes as a number below 2^18, one for each
// code: its length, then its bytes. A record line's code field is never
// longer; a longer code matches no line.
std::uint32_t CodeNumber(std::string_view code) {
    if (code.size() > 2) return kNoNumber;
    std::uint32_t number = static_cast<std::uint32_t>(code.size());
    for (std::size_t i = 0; i < 2; ++i)
        number = number << 8 | (i < code.size() ? static_cast<unsigned char>(code[i]) : 0u);
    return number;
}

// The pairs that the merge looks up, a 2-char code and the crew type Pilot
// or Cabin, as numbers below 2^19, one for each pair; kNoNumber for any
// other pair, which no record line gives.
constexpr std::size_t kMergeKeys = std::size_t{1} << 19;
std::uint32_t MergeKeyNumber(std::string_view code, bool pilot) {
    const std::uint32_t number = CodeNumber(code);
    return number == kNoNumber ? kNoNumber : number << 1 | (pilot ? 1u : 0u);
}
std::uint32_t MergeKeyNumber(std::string_view code, std::string_view crewType) {
    const int cabin = CrewKind(crewType);
    return cabin < 0 ? kNoNumber : MergeKeyNumber(code, cabin == 0);
}

// The pairs that the deletion pass looks up, a 2-char code and the crew
// type's first letter, as numbers below 2^26.
constexpr std::size_t kCarriedKeys = std::size_t{1} << 26;
std::uint32_t CarriedKeyNumber(std::string_view code, char crewLetter) {
    const std::uint32_t number = CodeNumber(code);
    return number == kNoNumber ? kNoNumber : number << 8 | static_cast<unsigned char>(crewLetter);
}

}  // namespace

const std::vector<std::string>& ClosingNotes() {
    static const std::vector<std::string> notes = {
        "Codes for Reserve Block Holders or Without Two Char Code are Not Loaded.",
        "Codes not found in the LIS file are deleted.",
        "Syncing with LIS file will not alter the Values of Hard Time or Display In ZoroZod.",
        "If Description Contains 'Outside' or 'OutWin' Inside Window is set to N otherwise Set to Y",
        "If Duty is indicated both Duty and CARs duty are set to Y",
        std::string(90, '-'),
    };
    return notes;
}

void SyncLog::Part::add(std::string_view prefix, std::string_view text) {
    constexpr std::size_t kFirst = std::size_t{1} << 12, kMost = std::size_t{1} << 20;
    const std::size_t size = prefix.size() + text.size() + 1;
    if (pieces_.empty() || pieces_.back().capacity() - pieces_.back().size() < size) {
        const std::size_t room = pieces_.empty() ? kFirst : std::min(2 * pieces_.back().capacity(), kMost);
        pieces_.emplace_back().reserve(std::max(room, size));
    }
    pieces_.back().append(prefix).append(text).push_back('\n');
}

void SyncLog::eachPiece(const std::function<void(std::string_view piece)>& piece) const {
    if (notes_) {
        std::string notes;
        for (const std::string& note : ClosingNotes()) notes.append(note).push_back('\n');
        piece(notes);
    }
    for (const Part* part : {&processing_, &deleted_, &added_, &synchronized_, &ignored_})
        for (const std::string& lines : part->pieces()) piece(lines);
}

std::string SyncLog::text() const {
    std::string all;
    eachPiece([&all](std::string_view piece) { all += piece; });
    return all;
}

std::vector<std::string> SyncLog::lines() const {
    std::vector<std::string> all;
    const std::string whole = text();
    for (std::size_t start = 0, end; start < whole.size(); start = end + 1) {
        end = whole.find('\n', start);
        all.emplace_back(whole, start, end - start);
    }
    return all;
}

namespace {

// Plans a run over the lines that `next` gives one after another (false
// when there are no more). A line is not looked at once the next is taken.
template <class NextLine>
SyncPlan Plan(NextLine&& next, std::string_view reportPath, int rows, const RowCodes& codes) {
    SyncPlan plan;
    std::string_view line;
    if (!next(line)) return plan;  // a report without a line is an error
    if (line != kReportMarker) {
        plan.outcome = SyncOutcome::NotValid;
        return plan;
    }
    plan.log.setProcessing(std::string(kProcessingHeading) + std::string(reportPath));

    // The heading end: the first line after the marker that starts with "#".
    bool headingEnd = false;
    while (!headingEnd && next(line)) headingEnd = !line.empty() && line[0] == '#';
    if (!headingEnd) return plan;

    // The first row of each (2-char code, crew type), rows to be added
    // included, and the entry of its fields once a line writes it (plus
    // one). Only the pairs a record line can give are kept: by their
    // numbers, in tables of 2 MiB.
    const auto existing = static_cast<std::uint32_t>(rows);
    std::vector<std::uint32_t> firstRow(kMergeKeys, 0), fieldsOf(kMergeKeys, 0);
    std::uint32_t added = 0;
    for (std::uint32_t r = 1; r <= existing; ++r) {
        const std::array<std::string_view, 3> row = codes(r);
        const std::uint32_t key = MergeKeyNumber(row[2], row[1]);
        if (key != kNoNumber && firstRow[key] == 0) firstRow[key] = r;
    }

    if (!next(line)) return plan;  // nothing after the heading end
    do {
        const auto first = CharAt(line, 1);
        if (!first) return plan;  // an empty line in the record block
        if (*first == '#') break;
        const std::string_view code = FieldOf(line, report::kTwoCharCode);
        const auto crewMark = CharAt(line, report::kCrewMark);
        if (crewMark) plan.carried.push_back(CarriedKeyNumber(code, *crewMark));
        if (code == "  ") {
            plan.log.addIgnored("No 2 Char Code. Ignoring Line ", line);
            continue;
        }
        const auto reserve = CharAt(line, report::kReserveMark);
        if (!reserve) return plan;
        if (*reserve == 'R') {
            plan.log.addIgnored("Reserve Code.   Ignoring Line ", line);
            continue;
        }
        if (!crewMark) return plan;
        const bool pilot = *crewMark == 'P';
        const std::uint32_t key = MergeKeyNumber(code, pilot);
        const bool adds = firstRow[key] == 0;
        if (adds) {
            firstRow[key] = existing + ++added;
            plan.log.addAdded("Added Code ", code);
        } else {
            plan.log.addSynchronized("Synchronized Code ", code);
        }
        if (BreaksOff(line, code, adds)) return plan;
        if (fieldsOf[key] == 0) {
            plan.fields.emplace_back();
            fieldsOf[key] = static_cast<std::uint32_t>(plan.fields.size());
        }
        RecordFields& fields = plan.fields[fieldsOf[key] - 1];
        fields.three.assign(FieldOf(line, report::kThreeCharCode));
        fields.code.assign(code);
        fields.description.assign(DescriptionOf(line));
        fields.credit.assign(FieldOf(line, report::kCredit));
        fields.onTime.assign(FieldOf(line, report::kOnTime));
        fields.offTime.assign(FieldOf(line, report::kOffTime));
        fields.dutyMark = line[report::kDutyMark - 1];
        fields.pilot = pilot;
        plan.steps.push_back({static_cast<int>(firstRow[key]), fieldsOf[key] - 1});
    } while (next(line));
    plan.outcome = SyncOutcome::Done;
    return plan;
}

}  // namespace

SyncPlan PlanSync(FileLines& report, std::string_view reportPath, int rows, const RowCodes& codes) {
    // The lines are taken some at a time, and handed on one by one: each
    // lasts until the next take, when the plan is done with it.
    std::array<std::string_view, 64> taken;
    std::size_t count = 0, at = 0;
    const auto next = [&](std::string_view& line) {
        if (at == count) {
            count = report.take(taken.data(), taken.size());
            at = 0;
            if (count == 0) return false;
        }
        line = taken[at++];
        return true;
    };
    return Plan(next, reportPath, rows, codes);
}

RowCodes TableCodes(const AbsenceTable& table) {
    return [&table](std::size_t r) {
        const int row = static_cast<int>(r);
        return std::array{table.view(row, kThreeCharCode), table.view(row, kCrewType), table.view(row, kTwoCharCode)};
    };
}

RowCells MergedCells(const RecordFields& fields, const RowCells* base, std::array<std::string, 3>& room) {
    const std::string_view code = fields.code.view();
    RowCells cells;
    if (base) {
        cells = *base;
    } else {  // a row added: its key's cells, and the defaults
        cells[kTwoCharCode] = code;
        cells[kCrewType] = fields.pilot ? kPilot : kCabin;
        cells[kHardTime] = "00:00";
        cells[kDisplayInZoroZod] = IsDigit(code[0]) && IsDigit(code[1]) ? "N" : "Y";
    }
    const std::string_view description = fields.description.view();
    room[0] = TimeCell(fields.onTime.view(), "12:00");
    room[1] = TimeCell(fields.offTime.view(), "12:01");
    room[2] = CreditCell(fields.credit.view());
    const std::string_view duty = fields.dutyMark == 'D' ? "Y" : "N";
    cells[kThreeCharCode] = fields.three.view();
    cells[kDescription] = description;
    cells[kInsideWindow] = Contains(description, "Outside") || Contains(description, "OutWin") ? "N" : "Y";
    cells[kOnTime] = room[0];
    cells[kOffTime] = room[1];
    cells[kCredit] = room[2];
    cells[kDuty] = duty;
    cells[kCarsDuty] = duty;
    return cells;
}

namespace {

// The merge pass's outcome without a table: of rows 1..N of the table it
// leaves (the rows read, then those added), the entry of the fields of the
// line that writes each, or -1. A row that several lines write ends as the
// last of them leaves it: each writes the same cells, from its line, over
// the row as it stood before the first (or, for a row added, over the cells
// that its key gives), and every line of a row's key has the same entry,
// kept up to date by the plan. So only that entry is written.
std::vector<std::int32_t> FieldsOfRows(const SyncPlan& plan, int rows) {
    for (const SyncPlan::Step& step : plan.steps) rows = std::max(rows, step.row);
    std::vector<std::int32_t> fields(static_cast<std::size_t>(rows) + 1, -1);
    for (const SyncPlan::Step& step : plan.steps)
        fields[static_cast<std::size_t>(step.row)] = static_cast<std::int32_t>(step.fields);
    return fields;
}

// The deletion pass over rows 1..n (their codes and crew types as
// `codes` gives them): a row stays while a record line carries its
// 2-char code and the first letter of its crew type; a missing crew type
// mark or crew type letter is no match. Each row deleted is logged. Gives
// which rows stay (by number); when none would, the last stays, emptied,
// and `emptied` is true.
std::vector<char> DeletionPass(SyncPlan& plan, int n, const RowCodes& codes, bool& emptied) {
    // The pairs the records carry, by their numbers: one bit each.
    std::vector<std::uint64_t> carried(kCarriedKeys / 64, 0);
    for (const std::uint32_t key : plan.carried) carried[key / 64] |= std::uint64_t{1} << (key % 64);
    plan.carried = {};
    std::vector<char> keep(static_cast<std::size_t>(n) + 1, 1);
    bool anyKept = false;
    emptied = false;
    for (int r = 1; r <= n; ++r) {
        const std::array<std::string_view, 3> row = codes(static_cast<std::size_t>(r));
        const std::string_view code = row[2], crew = row[1];
        const std::uint32_t key = crew.empty() ? kNoNumber : CarriedKeyNumber(code, crew[0]);
        if (key != kNoNumber && (carried[key / 64] >> (key % 64) & 1) != 0) {
            anyKept = true;
            continue;
        }
        if (r == n && !anyKept) {  // the only data row left: emptied, never removed
            emptied = true;
            break;
        }
        plan.log.addDeleted("Deleted Code ", code);
        keep[static_cast<std::size_t>(r)] = 0;
    }
    return keep;
}

}  // namespace

void ApplySync(SyncPlan& plan, AbsenceTable& table) {
    // The merge pass: each row written takes the cells of its last line.
    const int existing = table.absenceCount();
    const std::vector<std::int32_t> fieldsOf = FieldsOfRows(plan, existing);
    const int rows = static_cast<int>(fieldsOf.size()) - 1;
    table.reserve(rows + 1);
    while (table.absenceCount() < rows) table.appendRow();  // the rows added
    std::array<std::string, 3> room;
    for (int r = 1; r <= rows; ++r) {
        const std::int32_t fields = fieldsOf[static_cast<std::size_t>(r)];
        if (fields < 0) continue;
        const RowCells base = table.cells(r);
        table.setCells(
            r, MergedCells(plan.fields[static_cast<std::size_t>(fields)], r <= existing ? &base : nullptr, room));
    }
    plan.steps = {};
    plan.fields = {};

    bool emptied = false;
    const std::vector<char> keep = DeletionPass(plan, rows, TableCodes(table), emptied);
    if (emptied) table.setRow(rows, AbsenceCells{});
    table.removeRows(keep);
}

SyncedRows::SyncedRows(SyncPlan& plan, int rows, std::function<RowCells(int r)> cells, RowCodes codes)
    : source_(std::move(cells)), sourceCodes_(std::move(codes)), fields_(std::move(plan.fields)) {
    const std::vector<std::int32_t> fieldsOf = FieldsOfRows(plan, rows);
    plan.steps = {};
    plan.fields = {};
    const int all = static_cast<int>(fieldsOf.size()) - 1;
    // The merge keeps a row's code and crew type; a row added has its line's.
    const auto merged = [&](std::size_t r) {
        if (r <= static_cast<std::size_t>(rows)) return sourceCodes_(r);
        const RecordFields& added = fields_[static_cast<std::size_t>(fieldsOf[r])];
        return std::array{added.three.view(), added.pilot ? kPilot : kCabin, added.code.view()};
    };
    bool emptied = false;
    const std::vector<char> keep = DeletionPass(plan, all, merged, emptied);
    rows_.reserve(static_cast<std::size_t>(std::count(keep.begin() + 1, keep.end(), char{1})));
    for (int r = 1; r <= all; ++r)
        if (keep[static_cast<std::size_t>(r)] != 0)
            rows_.push_back({r <= rows ? r : 0, fieldsOf[static_cast<std::size_t>(r)]});
    if (emptied) rows_.back() = {-1, -1};
}

std::array<std::string_view, 3> SyncedRows::codes(int r) const {
    const Row& row = rows_[static_cast<std::size_t>(r) - 1];
    if (row.source < 0) return {};
    const auto source = static_cast<std::size_t>(row.source);
    if (row.fields < 0) return sourceCodes_(source);
    // A line's 3-char code over the row's code and crew type, which the merge keeps.
    const RecordFields& fields = fields_[static_cast<std::size_t>(row.fields)];
    if (row.source == 0) return {fields.three.view(), fields.pilot ? kPilot : kCabin, fields.code.view()};
    std::array<std::string_view, 3> codes = sourceCodes_(source);
    codes[0] = fields.three.view();
    return codes;
}

RowCells SyncedRows::cells(int r) const {
    const Row& row = rows_[static_cast<std::size_t>(r) - 1];
    if (row.source < 0) return RowCells{};
    if (row.fields < 0) return source_(row.source);
    const RecordFields& fields = fields_[static_cast<std::size_t>(row.fields)];
    if (row.source == 0) return MergedCells(fields, nullptr, room_);
    const RowCells base = source_(row.source);
    return MergedCells(fields, &base, room_);
}

SyncOutcome SyncFromReport(const std::vector<std::string_view>& lines, std::string_view reportPath, AbsenceTable& table,
                           SyncLog& log) {
    std::size_t at = 0;
    const auto next = [&](std::string_view& line) {
        if (at == lines.size()) return false;
        line = lines[at++];
        return true;
    };
    SyncPlan plan = Plan(next, reportPath, table.absenceCount(), TableCodes(table));
    if (plan.outcome == SyncOutcome::Done) ApplySync(plan, table);
    log = std::move(plan.log);
    return plan.outcome;
}

}  // namespace zorozod
