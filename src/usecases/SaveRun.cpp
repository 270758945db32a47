/*
 * Writes a toolbox through the one WriteTarget found when the run is made, and keeps the save
 * time, date patterns and, after a whole-table write, the bytes written. backUp copies those same
 * bytes to the day's backup path. writeStreamed clears the kept bytes, so backUp belongs only
 * after write.
 */
#include "usecases/SaveRun.h"

#include "file/ToolBoxFile.h"

#include <utility>

namespace zorozod {

// target_ is declared after path_, so it is built from the path already moved in.
SaveRun::SaveRun(std::string path) : path_(std::move(path)), target_(path_) {}

FileStamp SaveRun::write(const AbsenceTable& table, const SaveTime& time, const DatePatterns& patterns,
                         WriteTargets targets) {
    time_ = time;
    patterns_ = patterns;
    content_ = FormatToolBoxFile(table, FormatDateLine(time, patterns.shortDate, patterns.longTime));
    return target_.replace(content_, targets);
}

FileStamp SaveRun::writeStreamed(const ToolBoxProducer& produce, const SaveTime& time, const DatePatterns& patterns,
                                 WriteTargets targets) {
    time_ = time;
    patterns_ = patterns;
    // Clears the bytes of any earlier write, which this streamed save does not keep.
    content_.clear();
    const std::string dateLine = FormatDateLine(time, patterns.shortDate, patterns.longTime);
    return target_.replace([&](ByteSink& sink) { produce(dateLine, sink); }, targets);
}

std::string SaveRun::backupPath() const { return DailyBackupPath(path_, time_, patterns_.shortDate); }

bool SaveRun::backupDue() const { return DailyBackupDue(backupPath()); }

BackupDate SaveRun::backUp() {
    WriteDailyBackup(backupPath(), content_, target_.access());
    return {time_.day, time_.month, time_.year};
}

}  // namespace zorozod
