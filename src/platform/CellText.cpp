/*
 * Converts between a cell's bytes and Qt text, one byte per UTF-16 unit, through the code page
 * lookups.
 */
#include "platform/CellText.h"

#include "base/CodePage.h"

namespace zorozod {

QString CellToText(std::string_view cell) {
    QString text(static_cast<qsizetype>(cell.size()), Qt::Uninitialized);
    QChar* out = text.data();
    // The text is presized to the byte count, and each byte writes exactly one unit.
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

}  // namespace zorozod
