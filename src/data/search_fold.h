// Text as a person looks for it: the differences an input method leaves to
// chance are folded away, so that てんまや finds テンマヤ and ﾃﾝﾏﾔ, ゔ finds ヴ,
// ＡＢＣ finds ABC and abc, and a long vowel written ー, ｰ, － or ― is one
// mark. For search only: the folded text is never shown or written.
#pragma once

#include <QString>

QString FoldForSearch(const QString &text);
