#include "platform/CellText.h"

#include <QFile>

namespace zorozod {

// File names are bytes: the locale's encoding says how they read as text.
QString PathToText(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string TextToPath(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace zorozod
