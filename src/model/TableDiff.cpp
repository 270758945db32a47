#include "model/TableDiff.h"

#include "model/FlatIndex.h"

#include <algorithm>
#include <cstdint>

namespace zorozod {

namespace {

// The keys of the rows of both tables, as small ids in the order first met
// (the old table's rows first): one lookup a row.
struct RowKeys {
    std::vector<std::uint32_t> oldKey, newKey;  // by row, from 1
    std::uint32_t count = 0;

    RowKeys(const DiffSource& before, const DiffSource& after) {
        const int oldCount = before.absenceCount(), newCount = after.absenceCount();
        oldKey.assign(static_cast<std::size_t>(oldCount) + 1, 0);
        newKey.assign(static_cast<std::size_t>(newCount) + 1, 0);
        std::vector<std::pair<std::string_view, std::string_view>> firstKey;  // of each key
        FlatIndex index;
        index.reset(static_cast<std::size_t>(oldCount) + static_cast<std::size_t>(newCount));
        // The usual keys are numbered by their words, without their texts.
        std::vector<std::uint32_t> ofWord;  // id + 1, once a row has a word
        auto enter = [&](const DiffSource& table, int r) {
            if (const std::uint32_t word = table.keyWord(r); word != kNoKeyWord) {
                if (ofWord.empty()) ofWord.resize(kKeyWords, 0);
                std::uint32_t& id = ofWord[word];
                if (id == 0) {
                    firstKey.emplace_back();  // (not compared: no other key has a word)
                    id = ++count;
                }
                return id - 1;
            }
            const auto key = table.key(r);
            const std::uint32_t id = index.findOrInsert(HashPair(key.first, key.second), count,
                                                        [&](std::uint32_t k) { return firstKey[k] == key; });
            if (id == count) {
                firstKey.push_back(key);
                ++count;
            }
            return id;
        };
        for (int r = 1; r <= oldCount; ++r) oldKey[static_cast<std::size_t>(r)] = enter(before, r);
        for (int r = 1; r <= newCount; ++r) newKey[static_cast<std::size_t>(r)] = enter(after, r);
    }
};

// The positions (into `sequence`) of a longest strictly increasing
// subsequence: the matched rows that kept their order.
std::vector<char> KeptOrder(const std::vector<int>& sequence) {
    std::vector<int> tails;  // positions, by the length of the run they end
    std::vector<int> before(sequence.size(), -1);
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), sequence[i], [&](int position, int value) {
            return sequence[static_cast<std::size_t>(position)] < value;
        });
        if (at != tails.begin()) before[i] = *(at - 1);
        if (at == tails.end()) tails.push_back(static_cast<int>(i));
        else *at = static_cast<int>(i);
    }
    std::vector<char> kept(sequence.size(), 0);
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = before[static_cast<std::size_t>(i)])
        kept[static_cast<std::size_t>(i)] = 1;
    return kept;
}

}  // namespace

TableDiff DiffTables(const AbsenceTable& before, const AbsenceTable& after, const TableDiffOptions& options) {
    return DiffTables(DiffSourceOf<AbsenceTable>(before), DiffSourceOf<AbsenceTable>(after), options);
}

TableDiff DiffTables(const DiffSource& before, const DiffSource& after, const TableDiffOptions& options) {
    TableDiff diff;
    const int oldCount = before.absenceCount(), newCount = after.absenceCount();
    const RowKeys keys(before, after);
    const auto at = [](auto& v, auto i) -> auto& { return v[static_cast<std::size_t>(i)]; };

    // The old rows of each key, in order: the first not yet matched, and the next of each.
    std::vector<int> oldOfKey(keys.count, 0), newOfKey(keys.count, 0);  // how many rows have it
    std::vector<int> untaken(keys.count, 0), lastOld(keys.count, 0);
    std::vector<int> nextOld(static_cast<std::size_t>(oldCount) + 1, 0);
    for (int r = 1; r <= oldCount; ++r) {
        const std::uint32_t k = at(keys.oldKey, r);
        if (at(lastOld, k) != 0) at(nextOld, at(lastOld, k)) = r;
        else at(untaken, k) = r;
        at(lastOld, k) = r;
        ++at(oldOfKey, k);
    }
    for (int r = 1; r <= newCount; ++r) ++at(newOfKey, at(keys.newKey, r));

    // Each new row takes the first old row of its key not yet taken.
    std::vector<int> match(static_cast<std::size_t>(newCount) + 1, 0);  // new row -> old row
    std::vector<char> oldTaken(static_cast<std::size_t>(oldCount) + 1, 0);
    for (int r = 1; r <= newCount; ++r) {
        int& take = at(untaken, at(keys.newKey, r));
        if (take == 0) continue;  // no old row of the key is left
        at(match, r) = take;
        at(oldTaken, take) = 1;
        take = at(nextOld, take);
    }

    // The keys that several rows of either table have.
    std::vector<char> noted(keys.count, 0);
    auto note = [&](const DiffSource& table, int r, std::uint32_t k) {
        if (at(noted, k) || (at(oldOfKey, k) < 2 && at(newOfKey, k) < 2)) return;
        at(noted, k) = 1;
        const auto key = table.key(r);
        diff.sharedKeys.push_back({std::string(key.first), std::string(key.second), at(oldOfKey, k), at(newOfKey, k)});
    };
    for (int r = 1; r <= newCount; ++r) note(after, r, at(keys.newKey, r));
    for (int r = 1; r <= oldCount; ++r) note(before, r, at(keys.oldKey, r));

    // The matched rows that kept their order.
    std::vector<int> matchedOld;
    for (int r = 1; r <= newCount; ++r)
        if (match[static_cast<std::size_t>(r)]) matchedOld.push_back(match[static_cast<std::size_t>(r)]);
    // Removed rows are placed among those; the others only moved.
    const std::vector<char> kept = KeptOrder(matchedOld);

    std::string oldErrors, newErrors;
    int removedUpTo = 0;  // old rows up to here have been placed
    auto removedBefore = [&](int oldRow) {
        for (; removedUpTo < oldRow; ++removedUpTo) {
            const int o = removedUpTo + 1;
            if (o <= oldCount && !oldTaken[static_cast<std::size_t>(o)])
                diff.differences.push_back({TableDifference::Kind::Removed, o, 0, {}});
        }
    };
    // Of each new row: the old row of the first kept row from it on. Removed
    // rows that stand before it come before an added row, as in a hunk.
    std::vector<int> nextKept(static_cast<std::size_t>(newCount) + 2, oldCount);
    for (int r = newCount, i = static_cast<int>(matchedOld.size()) - 1; r >= 1; --r) {
        const int o = match[static_cast<std::size_t>(r)];
        nextKept[static_cast<std::size_t>(r)] = nextKept[static_cast<std::size_t>(r) + 1];
        if (o != 0 && kept[static_cast<std::size_t>(i--)]) nextKept[static_cast<std::size_t>(r)] = o - 1;
    }
    std::size_t matchedIndex = 0;
    for (int r = 1; r <= newCount; ++r) {
        const int o = match[static_cast<std::size_t>(r)];
        if (o == 0) {
            removedBefore(nextKept[static_cast<std::size_t>(r)]);
            diff.differences.push_back({TableDifference::Kind::Added, 0, r, {}});
            continue;
        }
        if (kept[matchedIndex++]) removedBefore(o);
        TableDifference changed{TableDifference::Kind::Changed, o, r, {}};
        const std::string_view wasText = before.cellsText(o);
        if (wasText.empty() || wasText != after.cellsText(r)) {
            const RowCells was = before.cells(o), is = after.cells(r);
            for (int c = 0; c < kErrors; ++c)
                if (was[static_cast<std::size_t>(c)] != is[static_cast<std::size_t>(c)]) changed.columns.push_back(c);
        }
        if (options.errors) {
            oldErrors.clear();
            newErrors.clear();
            before.appendErrors(o, oldErrors);
            after.appendErrors(r, newErrors);
            if (oldErrors != newErrors) changed.columns.push_back(kErrors);
        }
        if (!changed.columns.empty()) diff.differences.push_back(std::move(changed));
        if (options.order && !kept[matchedIndex - 1])
            diff.differences.push_back({TableDifference::Kind::Moved, o, r, {}});
    }
    removedBefore(oldCount);
    return diff;
}

}  // namespace zorozod
