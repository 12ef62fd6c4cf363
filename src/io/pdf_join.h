// PDFs joined into one, their pages one after the other: the first file's
// catalog and document information stay, the pages of the others are added
// with what they use (fonts, resources), their compressed streams copied as
// they are. The result has a plain cross-reference table (as Qt's PDF writer
// writes), so pdf::WithOutline can add an outline after.
#pragma once

#include <QByteArray>

#include <vector>

namespace pdf {

// Empty when a part is not a PDF that can be read; parts itself when one.
QByteArray Joined(const std::vector<QByteArray> &parts);

} // namespace pdf
