// The Japanese dictionary the readings come from: MeCab with the IPA
// dictionary (Debian's mecab-ipadic-utf8), loaded once for the program and
// shared by every thread (MeCab's model and tagger parse concurrently, each
// call with a lattice of its own).
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace readings {

// One word of the dictionary's best split of a text.
struct Word
{
    QString surface;
    QString reading;   // katakana; empty for a symbol or a word it does not know
    bool known = true; // the dictionary has the word
};

class Dictionary
{
public:
    // The program's one dictionary, loaded on the first call (from any
    // thread; later calls wait for it and share it); nullptr with error (in
    // Japanese) when it cannot be loaded.
    static const Dictionary *Shared(QString *error = nullptr);

    // The best split of text into words.
    std::vector<Word> Words(QStringView text) const;
    // Up to n whole readings of text, in the dictionary's order (best
    // first), each in katakana, distinct; a word it does not know is read as
    // written when it is kana, else the whole reading is left out.
    QStringList Readings(QStringView text, int n) const;

    ~Dictionary();
    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;

private:
    Dictionary() = default;
    struct Impl;
    Impl *m = nullptr;
};

} // namespace readings
