#!/usr/bin/env python3
"""How often the proposed readings hold the feed's own.

For each feed folder (or zip) given, runs `gtfs-jp-editor --suggest-readings
--all` (every name read from the feed's other readings) and the same on a
copy of its stops.txt alone (a new feed: nothing to learn from), and compares
the candidates with the readings the feed has (katakana, NFKC, brackets and
のりば endings dropped on both sides). Prints per feed the names, the share
whose first candidate is the feed's reading, the share with it among three,
and the new-feed share; then the totals and the commonest kinds of miss.

    bench/reading_rates.py PROGRAM FEED...
"""
import collections, os, re, shutil, subprocess, sys, tempfile, unicodedata, zipfile

BRACKETS = re.compile(r"[(（\[［【〔「][^)）\]］】〕」]*[)）\]］】〕」]?")
PLATFORM = re.compile(r"([0-9]+|(イチ|ニ|サン|ヨン|ゴ|ロク|ナナ|ハチ|キュウ|ジュウ)+)?(バンセン|バン)?ノリ[バハ][0-9]*$")


def kata(s):
    return "".join(chr(ord(c) + 0x60) if 0x3041 <= ord(c) <= 0x3096 else c for c in s)


def comparable(r):
    r = kata(unicodedata.normalize("NFKC", r))
    r = BRACKETS.sub("", r)
    r = PLATFORM.sub("", r)
    r = re.sub(r"[\s・･\-－]", "", r)
    return re.sub(r"[‐―−〜~]", "ー", r)


def run(program, path, all_names):
    args = [program, "--suggest-readings", path] + (["--all"] if all_names else [])
    p = subprocess.run(args, capture_output=True, text=True)
    if p.returncode != 0:
        return None
    rows = {}
    for line in p.stdout.splitlines():
        f = line.split("\t")
        if len(f) >= 5:
            rows[f[0]] = (f[1], f[2:5])
    return rows


def feed_readings(program, path):
    """stop_id -> (name, reading) for the stops the feed has read."""
    rows = run(program, path, True)   # every stop, to have every name
    plain = run(program, path, False)  # the stops without a reading
    if rows is None or plain is None:
        return None, None
    return rows, set(plain)


def stops_only(path, to):
    """A copy of the feed's stops.txt alone (and agency.txt), a feed without readings."""
    os.makedirs(to)
    if zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as z:
            for n in z.namelist():
                if os.path.basename(n) in ("stops.txt", "agency.txt"):
                    with open(os.path.join(to, os.path.basename(n)), "wb") as f:
                        f.write(z.read(n))
    else:
        for n in ("stops.txt", "agency.txt"):
            if os.path.exists(os.path.join(path, n)):
                shutil.copy(os.path.join(path, n), to)


def kind_of_miss(name, want, got):
    if re.search(r"[0-9０-９一二三四五六七八九十]", name):
        return "数字・数の読み"
    if re.search(r"[A-Za-zＡ-Ｚａ-ｚ]", name):
        return "ローマ字を含む名前"
    if len(want) != len(got) and (want.replace("ー", "") == got.replace("ー", "")):
        return "長音の書き方"
    for a, b in (("ヅ", "ズ"), ("ヂ", "ジ"), ("ヲ", "オ")):
        if want.replace(a, b) == got.replace(a, b):
            return "ヅ・ヂ・ヲの書き分け"
    if want[:1] != got[:1]:
        return "初めの語の読み"
    if want[-2:] != got[-2:]:
        if re.search(r"(前|口|入口|通|町)$", name):
            return "終わりの語（前・口・町など）"
        return "終わりの語の読み"
    if len(want) == len(got):
        return "中の語の読み（同じ長さ）"
    return "中の語の読み（連濁・促音など）"


def main():
    program, feeds = sys.argv[1], sys.argv[2:]
    totals = collections.Counter()
    misses = collections.Counter()
    examples = collections.defaultdict(list)
    print("feed\tnames\tfirst\tthree\tnew-feed first")
    for path in feeds:
        rows, unread = feed_readings(program, path)
        if rows is None:
            continue
        # The feed's readings: the stops with one, through the command's
        # own reading of the feed (translations.txt in either layout).
        truth = read_truth(path)
        ids = [i for i in rows if i not in unread and i in truth]
        if not ids:
            continue
        with tempfile.TemporaryDirectory() as tmp:
            stops_only(path, os.path.join(tmp, "feed"))
            fresh = run(program, os.path.join(tmp, "feed"), False) or {}
        first = three = new_first = 0
        seen = set()
        for i in ids:
            name, cands = rows[i]
            want = comparable(truth[i])
            got = [comparable(c) for c in cands]
            if (name, want) in seen:
                continue
            seen.add((name, want))
            if got[0] == want:
                first += 1
            elif want not in got:
                k = kind_of_miss(name, want, got[0])
                misses[k] += 1
                if len(examples[k]) < 4:
                    examples[k].append(f"{name} {want}≠{got[0]}")
            if want in got:
                three += 1
            if i in fresh and comparable(fresh[i][1][0]) == want:
                new_first += 1
        n = len(seen)
        totals.update(names=n, first=first, three=three, new=new_first)
        print(f"{os.path.basename(path.rstrip('/'))}\t{n}\t{first / n:.1%}\t{three / n:.1%}\t{new_first / n:.1%}")
    n = totals["names"]
    if n:
        print(f"ALL\t{n}\t{totals['first'] / n:.1%}\t{totals['three'] / n:.1%}\t{totals['new'] / n:.1%}")
    print("\nmisses (none of three):")
    for k, c in misses.most_common(10):
        print(f"{c}\t{k}\t" + " / ".join(examples[k]))


def read_truth(path):
    """stop_id -> the feed's reading, by asking the command on a copy whose
    readings are all present: --all prints every stop; the reading itself
    comes from translations.txt, read here in both layouts."""
    import csv, io
    files = {}
    if zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as z:
            for n in z.namelist():
                files[os.path.basename(n)] = z.read(n)
    else:
        for n in ("stops.txt", "translations.txt"):
            p = os.path.join(path, n)
            if os.path.exists(p):
                files[n] = open(p, "rb").read()

    def table(n):
        if n not in files:
            return []
        try:
            text = files[n].decode("utf-8-sig")
        except UnicodeDecodeError:
            text = files[n].decode("cp932", errors="replace")
        rows = csv.DictReader(io.StringIO(text, newline=""))
        return [{(k or "").strip(): v.strip() for k, v in r.items() if isinstance(v, str)} for r in rows]

    stops = table("stops.txt")
    by_name, by_id = {}, {}
    for t in table("translations.txt"):
        if t.get("table_name"):
            if t.get("table_name") == "stops" and t.get("field_name") == "stop_name" and t.get("language") == "ja-Hrkt":
                if t.get("record_id"):
                    by_id[t["record_id"]] = t.get("translation", "")
                elif t.get("field_value"):
                    by_name[t["field_value"]] = t.get("translation", "")
        elif t.get("lang") == "ja-Hrkt":
            by_name[t.get("trans_id", "")] = t.get("translation", "")
    truth = {}
    for s in stops:
        r = by_id.get(s.get("stop_id", "")) or by_name.get(s.get("stop_name", ""))
        if r:
            truth[s.get("stop_id", "")] = r
    return truth


if __name__ == "__main__":
    main()
