#include "platform/CellText.h"

#include "base/CodePage.h"

#include <QFile>

namespace zorozod {

QString CellToText(std::string_view cell) {
    QString text(static_cast<qsizetype>(cell.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : cell) *out++ = QChar(static_cast<char16_t>(CharacterOfByte(static_cast<unsigned char>(c))));
    return text;
}

bool FitsCell(QChar ch) { return ByteOfCharacter(ch.unicode()).has_value(); }

std::string TextToCell(const QString& text) {
    std::string cell;
    cell.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) cell += ByteOfCharacter(ch.unicode()).value_or('?');
    return cell;
}

#ifdef _WIN32
// The core holds file names as UTF-8 there and hands them to the system as UTF-16.
QString PathToText(const std::string& path) { return QString::fromStdString(path); }
std::string TextToPath(const QString& text) { return text.toStdString(); }
#else
QString PathToText(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string TextToPath(const QString& text) { return QFile::encodeName(text).toStdString(); }
#endif

}  // namespace zorozod
