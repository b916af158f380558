#!/usr/bin/env python3
"""The message catalogues against the sources.

- Every text marked with tr("...") or N_("...") in the sources has its
  translation in po/en.po (a Dutch text of the calculator) or po/nl.po (an
  English text of the tool or the command lines), and no catalogue keeps a
  text the sources no longer have.
- A translation keeps its printf conversions in order, and a text laid out
  in columns (a label ending in a "[   ]" field, a "Key   Meaning" line) keeps
  those columns: the fields of the main form stay where they are.
- No text a person reads reaches the screen without the catalogue: a quoted
  string in the program's sources that holds words of the screens (Dutch) or
  of the tool (English) stands inside tr() or N_(), or on a line marked
  "// not a text" (a file name, a key name, a format with no words).

Usage: tests/catalogue_check.py SOURCE_DIR
"""
import re
import sys
from pathlib import Path

FOLDERS = ["app", "widgets", "input", "screen", "terminal", "storage", "tool", "core"]

# Words that only a text meant for a person holds; a literal with one of them
# outside the catalogue calls is a text that escaped translation.
WORDS = set("""
de het een van en niet naar voor met bij geen kies annuleer terug verder einde
trede treden premie schade schades jaar jaren korting tabel toets betekenis
bewaren wijzigingen toch ja nee netto bruto rente advies claimen betalen zelf
druk gaat staat kost eigen risico regel knop veld
the is are not cannot could ladder step steps file folder claim claims
premium damage rate discount year years usage needs expected found written
wrote saved kept left refused unknown missing give must only with without
another held moment broken link symbolic write read lock locked locks command
option options argument arguments value values number numbers amount amounts
shows show prints makes made takes standard input output terminal error
omdat wordt worden kan moet hier daar deze dit die wat waar als dan ook nog
getal bedrag veld regel map bestand melding longer shorter
""".split())

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
CALL = re.compile(r'\b(?:tr|N_)\(\s*$')


def strip_comments(text):
    """The source without // and /* */ comments, strings kept whole."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            # The marker survives, so a line can say it holds no text.
            out.append(" NOT_A_TEXT " if "not a text" in text[i:j] else "")
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def unescape(s):
    return bytes(s, "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def inside_exempt_table(code, at):
    """Whether at lies in a braced table whose first line says it holds no
    texts ("// not a text" on the line that opens it)."""
    for m in re.finditer(r"NOT_A_TEXT", code[:at]):
        line_start = code.rfind("\n", 0, m.start()) + 1
        brace = code.find("{", line_start, m.start())
        if brace < 0:
            continue
        depth = 0
        for i in range(brace, len(code)):
            if code[i] == "{":
                depth += 1
            elif code[i] == "}":
                depth -= 1
                if depth == 0:
                    if brace < at < i:
                        return True
                    break
    return False


def marked_texts(source):
    """(text, line, marked) for each string literal, adjacent ones joined."""
    code = strip_comments(source)
    results = []
    pos = 0
    while True:
        m = LITERAL.search(code, pos)
        if not m:
            break
        start = m.start()
        line = code.count("\n", 0, start) + 1
        before = code[:start]
        # #include "..." and extern "C" are no texts.
        line_start = before.rfind("\n") + 1
        if code[line_start:start].lstrip().startswith("#"):
            pos = m.end()
            continue
        parts = [m.group(1)]
        end = m.end()
        while True:
            n = re.match(r'\s*"((?:[^"\\\n]|\\.)*)"', code[end:])
            if not n:
                break
            parts.append(n.group(1))
            end += n.end()
        marked = bool(CALL.search(before[-60:]))
        line_end = code.find("\n", end)
        line_text = code[line_start:line_end if line_end >= 0 else len(code)]
        exempt = "NOT_A_TEXT" in line_text or inside_exempt_table(code, start)
        results.append((unescape("".join(parts)), line, bool(marked), exempt))
        pos = end
    return results


def read_po(path):
    """{msgid: msgstr} of a catalogue, the header left out."""
    entries = {}
    msgid = msgstr = None
    field = None
    for raw in path.read_text(encoding="utf-8").splitlines() + [""]:
        line = raw.strip()
        if line.startswith("msgid "):
            if msgid is not None:
                entries[msgid] = msgstr
            msgid, msgstr, field = unescape(line[6:].strip()[1:-1]), "", "id"
        elif line.startswith("msgstr "):
            msgstr, field = unescape(line[7:].strip()[1:-1]), "str"
        elif line.startswith('"') and field:
            if field == "id":
                msgid += unescape(line[1:-1])
            else:
                msgstr += unescape(line[1:-1])
        elif not line and msgid is not None:
            entries[msgid] = msgstr
            msgid = None
            field = None
    entries.pop("", None)
    return entries


CONVERSION = re.compile(r"%[-+#0]*(?:\*|\d+)?(?:\.(?:\*|\d+))?(?:l|ll|z|h)?[diouxXeEfgGcsp%]")


def columns(text):
    """Where a laid-out text puts its fields: the columns of [ and ]."""
    return [i for i, c in enumerate(text) if c in "[]"]


def shown(text):
    """A text on one line of a report, cut after 60 characters."""
    return '"' + text[:60].replace("\n", "\\n") + ('..."' if len(text) > 60 else '"')


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    problems = []
    ids = {}
    for folder in FOLDERS:
        for path in sorted((root / folder).glob("*.[ch]*")):
            source = path.read_text(encoding="utf-8", errors="replace")
            for text, line, marked, exempt in marked_texts(source):
                where = f"{path.relative_to(root)}:{line}"
                if marked:
                    ids.setdefault(text, where)
                    continue
                if exempt:
                    continue
                # Options (--years), argument names (PREMIUM) and a command's
                # own name are no words of a text.
                plain = re.sub(r"--[a-z-]+", " ", text)
                words = set(w.lower() for w in re.findall(r"[A-Za-z]{2,}", plain) if not w.isupper())
                if text in ("show", "make", "check", "project", "advise", "restore"):
                    words = set()
                if words & WORDS:
                    problems.append(f"{where}: text outside the catalogue: {shown(text)}")
    catalogues = {lang: read_po(root / "po" / f"{lang}.po") for lang in ("en", "nl")}
    ids.pop("domrek-language", None)
    for text, where in sorted(ids.items(), key=lambda item: item[1]):
        translations = [(lang, cat[text]) for lang, cat in catalogues.items() if cat.get(text)]
        if not translations:
            problems.append(f"{where}: no translation in po/en.po or po/nl.po: {shown(text)}")
        for lang, translated in translations:
            if CONVERSION.findall(text) != CONVERSION.findall(translated):
                problems.append(f"po/{lang}.po: the conversions differ for {shown(text)}")
            for a, b in zip(text.split("\n"), translated.split("\n")):
                if re.search(r"\[ *\]", a) and columns(a) != columns(b):
                    problems.append(f"po/{lang}.po: the fields move in \"{a[:60]}\" -> \"{b[:60]}\"")
    for lang, cat in catalogues.items():
        for text in cat:
            if text != "domrek-language" and text not in ids:
                problems.append(f"po/{lang}.po: a text no source has: {shown(text)}")
    for p in problems:
        print(p)
    if problems:
        print(f"catalogue check: {len(problems)} problems")
        return 1
    print(f"catalogue check: {len(ids)} texts, each in a catalogue")
    return 0


if __name__ == "__main__":
    sys.exit(main())
