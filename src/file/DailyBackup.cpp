/*
 * Builds the path of the day's backup copy from the saved file's folder, the backup folder's name
 * and the short date of the save time. It tells whether that copy already stands, and writes it
 * after making its folder.
 */
#include "file/DailyBackup.h"

#include "base/PathNames.h"
#include "base/SafeFile.h"

namespace zorozod {

std::string BackupFolderOf(std::string_view fileName) {
    const std::size_t last = fileName.find_last_of(kPathSeparators);
    // The cut keeps the last separator itself, so the backup folder's name follows it directly; a
    // name without a separator gives just the backup folder's name.
    std::string folder(last == std::string_view::npos ? std::string_view() : fileName.substr(0, last + 1));
    return folder + std::string(kBackupFolderName);
}

std::string BackupFileName(const SaveTime& time, std::string_view shortDatePattern) {
    return "Backup of ZoroZod File on " + FormatShortDate(time, shortDatePattern) + ".box";
}

std::string DailyBackupPath(std::string_view fileName, const SaveTime& time, std::string_view shortDatePattern) {
    return BackupFolderOf(fileName) + kPathSeparator + BackupFileName(time, shortDatePattern);
}

bool DailyBackupDue(const std::string& backupPath) { return !RegularFileAt(backupPath); }

void WriteDailyBackup(const std::string& backupPath, std::string_view content, const FileAccess& saved) {
    // The folder is the path up to its last separator, which is where DailyBackupPath put the file
    // name.
    MakeFolder(backupPath.substr(0, backupPath.find_last_of(kPathSeparators)), saved);
    WriteCopySafely(backupPath, content, saved);
}

}  // namespace zorozod
