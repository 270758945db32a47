#include "platform/CellText.h"

namespace zorozod {

// The core holds file names as UTF-8 here and hands them to the system as UTF-16.
QString PathToText(const std::string& path) { return QString::fromStdString(path); }
std::string TextToPath(const QString& text) { return text.toStdString(); }

}  // namespace zorozod
