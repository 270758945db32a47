#include "platform/CellText.h"

#include <QDir>

namespace zorozod {

// The core holds file names as UTF-8 here and hands them to the system as
// UTF-16. A name that Qt gives (a file dialog's, the command line's) gets
// Windows' own separators, so that the title, the messages, the log and the
// stored "Last Dir" show it as Windows users know it.
QString PathToText(const std::string& path) { return QString::fromStdString(path); }
std::string TextToPath(const QString& text) { return QDir::toNativeSeparators(text).toStdString(); }

}  // namespace zorozod
