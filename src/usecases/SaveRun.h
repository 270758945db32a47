// A save of a toolbox, as the editor's Save and the tool's writes make it:
// the file found once (see WriteTarget), the table written with the date line
// of the save time, and, for the editor, the day's backup beside it. The
// date of a backup made is handed back: the caller stores it.
#pragma once

#include "base/SafeFile.h"
#include "file/DailyBackup.h"
#include "file/DateLine.h"
#include "file/ToolBoxFile.h"
#include "model/AbsenceTable.h"

#include <string>

namespace zorozod {

class SaveRun {
public:
    // Finds the file at `path`. Throws ZoroZodError "Cannot create file <path>"
    // when a folder on the way cannot be reached or a link on the way is
    // another user's.
    explicit SaveRun(std::string path);

    // The file found: what a change check and the write work on.
    WriteTarget& target() { return target_; }

    // Writes `table` with the date line of `time` in `patterns`, whole or
    // not at all, and gives back what the file now holds.
    FileStamp write(const AbsenceTable& table, const SaveTime& time, const DatePatterns& patterns,
                    WriteTargets targets = WriteTargets::RegularOnly);
    // The same, the text written as it is made and not kept: no backUp
    // follows it.
    FileStamp writeStreamed(const ToolBoxProducer& produce, const SaveTime& time, const DatePatterns& patterns,
                            WriteTargets targets = WriteTargets::RegularOnly);

    // Where the day's backup of the save goes: the backup folder beside the
    // file as it was named.
    std::string backupPath() const;
    // Whether the day's backup is due: no copy of the day stands in its
    // folder yet, whoever saved there before.
    bool backupDue() const;
    // After write: the day's backup of the same bytes. Gives its day, for
    // the caller to store. Throws ZoroZodError "Cannot create file <backup>".
    BackupDate backUp();

private:
    std::string path_;
    WriteTarget target_;
    std::string content_;  // as last written
    SaveTime time_;
    DatePatterns patterns_;
};

}  // namespace zorozod
