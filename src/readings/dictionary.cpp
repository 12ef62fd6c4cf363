#include "readings/dictionary.h"

#include "readings/kana.h"

#include <QFileInfo>
#include <QSet>

#include <mecab.h>

#include <memory>
#include <mutex>

namespace readings {

struct Dictionary::Impl
{
    std::unique_ptr<MeCab::Model> model;
    std::unique_ptr<MeCab::Tagger> tagger;
};

namespace {

// The IPA dictionary by name first: the system's default dictionary may be
// another one (mecab-jumandic), whose features read differently.
QString DictionaryArguments()
{
    const QByteArray chosen = qgetenv("GTFS_JP_EDITOR_MECAB_DIC");
    if (!chosen.isEmpty())
        return QStringLiteral("-d ") + QString::fromLocal8Bit(chosen);
    for (const char *dir : {"/var/lib/mecab/dic/ipadic-utf8", "/usr/lib/x86_64-linux-gnu/mecab/dic/ipadic-utf8",
                            "/usr/share/mecab/dic/ipadic"}) {
        if (QFileInfo(QString::fromLatin1(dir) + QStringLiteral("/sys.dic")).exists())
            return QStringLiteral("-d ") + QLatin1String(dir);
    }
    return QString();
}

// The reading of a node: the IPA dictionary's 8th feature (読み), or the
// surface itself when it is kana; empty when neither.
QString ReadingOf(const MeCab::Node *node, bool *known)
{
    const QString surface = QString::fromUtf8(node->surface, node->length);
    *known = node->stat != MECAB_UNK_NODE;
    if (*known) {
        const QStringList features = QString::fromUtf8(node->feature).split(QLatin1Char(','));
        if (features.size() > 7 && features[7] != QLatin1String("*"))
            return features[7];
    }
    if (IsKanaText(surface))
        return ToKatakana(surface);
    return QString();
}

bool IsSymbol(const MeCab::Node *node)
{
    return QByteArray(node->feature).startsWith("記号");
}

std::once_flag g_loaded;
Dictionary *g_dictionary = nullptr;
QString g_error;

} // namespace

const Dictionary *Dictionary::Shared(QString *error)
{
    std::call_once(g_loaded, [] {
        const QByteArray arguments = DictionaryArguments().toUtf8();
        std::unique_ptr<MeCab::Model> model(MeCab::createModel(arguments.constData()));
        std::unique_ptr<MeCab::Tagger> tagger(model ? model->createTagger() : nullptr);
        if (!tagger) {
            g_error = QStringLiteral("×読みの辞書（MeCab の IPA 辞書、mecab-ipadic-utf8）を読み込めません。");
            return;
        }
        g_dictionary = new Dictionary;
        g_dictionary->m = new Impl{std::move(model), std::move(tagger)};
    });
    if (!g_dictionary && error)
        *error = g_error;
    return g_dictionary;
}

Dictionary::~Dictionary()
{
    delete m;
}

std::vector<Word> Dictionary::Words(QStringView text) const
{
    std::vector<Word> words;
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<MeCab::Lattice> lattice(m->model->createLattice());
    lattice->set_sentence(bytes.constData(), size_t(bytes.size()));
    if (!m->tagger->parse(lattice.get()))
        return words;
    for (const MeCab::Node *node = lattice->bos_node(); node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        Word w;
        w.surface = QString::fromUtf8(node->surface, node->length);
        w.reading = ReadingOf(node, &w.known);
        if (IsSymbol(node) && !IsKanaText(w.surface))
            w.reading.clear();
        words.push_back(std::move(w));
    }
    return words;
}

QStringList Dictionary::Readings(QStringView text, int n) const
{
    QStringList readings;
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<MeCab::Lattice> lattice(m->model->createLattice());
    lattice->set_request_type(MECAB_NBEST);
    lattice->set_sentence(bytes.constData(), size_t(bytes.size()));
    if (!m->tagger->parse(lattice.get()))
        return readings;
    QSet<QString> seen;
    // Some more parses than asked: several spell the same reading.
    for (int parse = 0; parse < n * 3 && readings.size() < n; ++parse) {
        QString reading;
        bool whole = true;
        for (const MeCab::Node *node = lattice->bos_node(); node; node = node->next) {
            if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
                continue;
            bool known = true;
            const QString r = ReadingOf(node, &known);
            if (r.isEmpty() && !IsSymbol(node))
                whole = false;
            if (!IsSymbol(node) || IsKanaText(r))
                reading += r;
        }
        if (whole && !reading.isEmpty() && !seen.contains(reading)) {
            seen.insert(reading);
            readings << reading;
        }
        if (!lattice->next())
            break;
    }
    return readings;
}

} // namespace readings
