#include "sync/SyncFromReport.h"

#include "base/Error.h"
#include "model/TimeText.h"
#include "model/Validation.h"
#include "sync/TransactionReport.h"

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

// A 2-char code of up to two bytes as a number below 2^18, one for each
// code: its length, then its bytes. A record line's code field is never
// longer; a longer code matches no line.
std::optional<std::uint32_t> CodeNumber(std::string_view code) {
    if (code.size() > 2) return std::nullopt;
    std::uint32_t number = static_cast<std::uint32_t>(code.size());
    for (std::size_t i = 0; i < 2; ++i)
        number = number << 8 | (i < code.size() ? static_cast<unsigned char>(code[i]) : 0u);
    return number;
}

// The pairs that the merge looks up, a 2-char code and the crew type Pilot
// or Cabin, as numbers below 2^19, one for each pair; nothing for any other
// pair, which no record line gives.
constexpr std::size_t kMergeKeys = std::size_t{1} << 19;
std::optional<std::uint32_t> MergeKeyNumber(std::string_view code, std::string_view crewType) {
    const std::optional<std::uint32_t> number = CodeNumber(code);
    if (!number || (crewType != kPilot && crewType != kCabin)) return std::nullopt;
    return *number << 1 | (crewType == kPilot ? 1u : 0u);
}

// The pairs that the deletion pass looks up, a 2-char code and the crew
// type's first letter, as numbers below 2^26.
constexpr std::size_t kCarriedKeys = std::size_t{1} << 26;
std::optional<std::uint32_t> CarriedKeyNumber(std::string_view code, char crewLetter) {
    const std::optional<std::uint32_t> number = CodeNumber(code);
    if (!number) return std::nullopt;
    return *number << 8 | static_cast<unsigned char>(crewLetter);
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

std::string SyncLog::text() const {
    std::string all;
    if (notes_)
        for (const std::string& note : ClosingNotes()) all.append(note).push_back('\n');
    all.reserve(all.size() + processing_.size() + deleted_.size() + added_.size() + synchronized_.size() +
                ignored_.size());
    for (const std::string* part : {&processing_, &deleted_, &added_, &synchronized_, &ignored_}) all += *part;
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
SyncPlan Plan(NextLine&& next, std::string_view reportPath, const AbsenceTable& table) {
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
    const auto existing = static_cast<std::uint32_t>(table.absenceCount());
    std::vector<std::uint32_t> firstRow(kMergeKeys, 0), fieldsOf(kMergeKeys, 0);
    std::uint32_t added = 0;
    for (std::uint32_t r = 1; r <= existing; ++r) {
        const int row = static_cast<int>(r);
        const auto key = MergeKeyNumber(table.view(row, kTwoCharCode), table.view(row, kCrewType));
        if (key && firstRow[*key] == 0) firstRow[*key] = r;
    }

    if (!next(line)) return plan;  // nothing after the heading end
    do {
        const auto first = CharAt(line, 1);
        if (!first) return plan;  // an empty line in the record block
        if (*first == '#') break;
        const std::string_view code = FieldOf(line, report::kTwoCharCode);
        const auto crewMark = CharAt(line, report::kCrewMark);
        if (crewMark) plan.carried.push_back(*CarriedKeyNumber(code, *crewMark));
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
        const std::uint32_t key = *MergeKeyNumber(code, pilot ? kPilot : kCabin);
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

SyncPlan PlanSync(std::string_view report, std::string_view reportPath, const AbsenceTable& table,
                  const std::function<void(std::size_t bytes)>& done) {
    // The plan looks at no line again once it takes the next: the bytes
    // before a line's start are done with.
    constexpr std::size_t kDoneStep = std::size_t{1} << 20;
    LineReader lines(report);
    std::size_t told = 0;
    const auto next = [&](std::string_view& line) {
        if (!lines.next(line)) return false;
        const auto at = static_cast<std::size_t>(line.data() - report.data());
        if (done && at - told >= kDoneStep) done(told = at);
        return true;
    };
    return Plan(next, reportPath, table);
}

void ApplySync(SyncPlan& plan, AbsenceTable& table) {
    // The merge pass. A row that several lines write ends as the last of
    // them leaves it: each writes the same cells, from its line, over the
    // row as it stood before the first (or, for a row added, over the cells
    // that its key gives). So only the last line of each row is written.
    const int existing = table.absenceCount();
    int rows = existing;
    for (const SyncPlan::Step& step : plan.steps) rows = std::max(rows, step.row);
    std::vector<char> written(static_cast<std::size_t>(rows) + 1, 0);
    std::vector<char> last(plan.steps.size(), 0);
    for (std::size_t i = plan.steps.size(); i-- > 0;) {
        char& row = written[static_cast<std::size_t>(plan.steps[i].row)];
        last[i] = !row;
        row = 1;
    }
    table.reserve(rows + 1);
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const SyncPlan::Step& step = plan.steps[i];
        if (step.row > table.absenceCount()) table.appendRow();  // the row is added for this line
        if (!last[i]) continue;
        const RecordFields& fields = plan.fields[step.fields];
        const std::string_view code = fields.code.view();
        RowCells cells;
        if (step.row > existing) {
            cells[kTwoCharCode] = code;
            cells[kCrewType] = fields.pilot ? kPilot : kCabin;
            cells[kHardTime] = "00:00";
            cells[kDisplayInZoroZod] = IsDigit(code[0]) && IsDigit(code[1]) ? "N" : "Y";
        } else {
            cells = table.cells(step.row);
        }
        const std::string_view description = fields.description.view();
        const std::string onTime = TimeCell(fields.onTime.view(), "12:00");
        const std::string offTime = TimeCell(fields.offTime.view(), "12:01");
        const std::string credit = CreditCell(fields.credit.view());
        const std::string_view duty = fields.dutyMark == 'D' ? "Y" : "N";
        cells[kThreeCharCode] = fields.three.view();
        cells[kDescription] = description;
        cells[kInsideWindow] = Contains(description, "Outside") || Contains(description, "OutWin") ? "N" : "Y";
        cells[kOnTime] = onTime;
        cells[kOffTime] = offTime;
        cells[kCredit] = credit;
        cells[kDuty] = duty;
        cells[kCarsDuty] = duty;
        table.setCells(step.row, cells);
    }
    plan.steps = {};
    plan.fields = {};

    // The deletion pass: a row stays while a record line carries its 2-char
    // code and the first letter of its crew type. A missing crew type mark
    // or crew type letter is no match.
    // The pairs the records carry, by their numbers: one bit each.
    std::vector<std::uint64_t> carried(kCarriedKeys / 64, 0);
    for (const std::uint32_t key : plan.carried) carried[key / 64] |= std::uint64_t{1} << (key % 64);
    plan.carried = {};
    const int n = table.absenceCount();
    std::vector<char> keep(static_cast<std::size_t>(n) + 1, 1);
    bool anyKept = false;
    for (int r = 1; r <= n; ++r) {
        const std::string_view crew = table.view(r, kCrewType);
        const auto key = crew.empty() ? std::nullopt : CarriedKeyNumber(table.view(r, kTwoCharCode), crew[0]);
        if (key && (carried[*key / 64] >> (*key % 64) & 1) != 0) {
            anyKept = true;
            continue;
        }
        if (r == n && !anyKept) {  // the only data row left: emptied, never removed
            table.setRow(r, AbsenceCells{});
            break;
        }
        plan.log.addDeleted("Deleted Code ", table.view(r, kTwoCharCode));
        keep[static_cast<std::size_t>(r)] = 0;
    }
    table.removeRows(keep);
}

SyncOutcome SyncFromReport(const std::vector<std::string_view>& lines, std::string_view reportPath, AbsenceTable& table,
                           SyncLog& log) {
    std::size_t at = 0;
    const auto next = [&](std::string_view& line) {
        if (at == lines.size()) return false;
        line = lines[at++];
        return true;
    };
    SyncPlan plan = Plan(next, reportPath, table);
    if (plan.outcome == SyncOutcome::Done) ApplySync(plan, table);
    log = std::move(plan.log);
    return plan.outcome;
}

}  // namespace zorozod
