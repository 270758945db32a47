// The once-a-day backup copy beside a saved file.
#pragma once

#include "base/FileStamp.h"
#include "base/SafeFile.h"
#include "file/DateLine.h"

#include <string>
#include <string_view>

namespace zorozod {

inline constexpr std::string_view kBackupFolderName = "ZoroZod Editor Backup";

// The date of the last daily backup; 0/0/0 when none is known.
struct BackupDate {
    int day = 0, month = 0, year = 0;
    bool operator==(const BackupDate&) const = default;
};

// The folder part of `fileName` (up to and including its last path
// separator; nothing when it has none) followed by the backup folder's name.
std::string BackupFolderOf(std::string_view fileName);

// "Backup of ZoroZod File on <short date>.box".
std::string BackupFileName(const SaveTime& time, std::string_view shortDatePattern);

// The path of the day's backup copy of `fileName` saved at `time`: in the
// backup folder beside it, under the name for the date.
std::string DailyBackupPath(std::string_view fileName, const SaveTime& time, std::string_view shortDatePattern);

// Whether the day's backup is still to be made: no file of its name stands
// in its backup folder yet, whoever saved there before.
bool DailyBackupDue(const std::string& backupPath);

// Makes the backup folder when missing (see MakeFolder: the team's planners
// can all make their copies in it) and writes `content` as the day's backup,
// a copy that never grants more access than the saved file (see
// WriteCopySafely). Throws ZoroZodError "Cannot create file <backupPath>".
void WriteDailyBackup(const std::string& backupPath, std::string_view content, const FileAccess& saved);

}  // namespace zorozod
