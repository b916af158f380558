"""A small model of the terminal the benchmark programs draw on.

It understands the part of the xterm control language that curses programs
send (cursor addressing, erasing, repeating, attributes, scrolling) well
enough to know which cells a burst of output changed and how many unchanged
cells it drew again, so the runner can tell a program that sends only what changed from
one that repaints. Anything it does not understand is skipped whole.
"""

import codecs


class TermModel:
    def __init__(self, cols, rows):
        self.cols = cols
        self.rows = rows
        self.blank = (" ", ())
        self.grid = [[self.blank] * cols for _ in range(rows)]
        self.row = 0
        self.col = 0
        self.wrap_pending = False
        self.attr = ()
        self.last_char = " "
        self.top = 0
        self.bottom = rows - 1
        # Left and right margins, which scrolling keeps within while the
        # mode that allows them (DECLRMM) is on.
        self.margins_mode = False
        self.left = 0
        self.right = cols - 1
        self.saved = (0, 0)
        self.main_grid = None  # the normal screen while the alternate one shows
        # Characters drawn, and those drawn over a cell that already showed
        # the same character in the same attributes (sent for nothing).
        # Erasing runs of cells is not counted: it costs a few bytes however
        # many cells it clears.
        self.cells_written = 0
        self.cells_resent = 0
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self.pending = ""  # an unfinished escape sequence

    # ---- what the runner reads ----

    def snapshot(self):
        return [list(r) for r in self.grid]

    def changed_cells(self, before):
        return sum(1 for r in range(self.rows) for c in range(self.cols)
                   if before[r][c] != self.grid[r][c])

    def text(self, row, col=0, count=None):
        count = self.cols - col if count is None else count
        return "".join(ch for ch, _ in self.grid[row][col:col + count])

    def contains(self, needle):
        return any(needle in self.text(r) for r in range(self.rows))

    # ---- feeding ----

    def feed(self, data):
        s = self.pending + self.decoder.decode(data)
        self.pending = ""
        i = 0
        n = len(s)
        while i < n:
            ch = s[i]
            if ch == "\x1b":
                end = self._escape(s, i)
                if end is None:
                    self.pending = s[i:]
                    return
                i = end
                continue
            if ch < " " or ch == "\x7f":
                self._control(ch)
            elif "\x80" <= ch < "\xa0":
                pass  # C1 controls are not sent by the programs measured
            else:
                self._put(ch)
            i += 1

    # ---- escape sequences ----

    def _escape(self, s, i):
        """Carries out the sequence at s[i]; its end index, or None if cut."""
        if i + 1 >= len(s):
            return None
        kind = s[i + 1]
        if kind == "[":
            j = i + 2
            while j < len(s) and "\x30" <= s[j] <= "\x3f":
                j += 1
            while j < len(s) and "\x20" <= s[j] <= "\x2f":
                j += 1
            if j >= len(s):
                return None
            self._csi(s[i + 2:j], s[j])
            return j + 1
        if kind in "]PX^_":
            # A string: OSC ends at BEL or ST, the others at ST.
            j = i + 2
            while j < len(s):
                if s[j] == "\x07" and kind == "]":
                    return j + 1
                if s[j] == "\x1b" and j + 1 < len(s) and s[j + 1] == "\\":
                    return j + 2
                j += 1
            return None
        if kind in "()*+-./#% ":
            return i + 3 if i + 2 < len(s) else None
        if kind == "7":
            self.saved = (self.row, self.col)
        elif kind == "8":
            self.row, self.col = self.saved
            self.wrap_pending = False
        elif kind == "M":
            if self.row == self.top:
                self._scroll_down(1)
            elif self.row > 0:
                self.row -= 1
        elif kind == "D":
            self._line_feed()
        elif kind == "E":
            self.col = 0
            self._line_feed()
        elif kind == "c":
            self.__init__(self.cols, self.rows)
        return i + 2

    def _csi(self, body, final):
        private = body[:1] in ("?", ">", "<", "=")
        params_text = body[1:] if private else body
        params_text = params_text.rstrip(" !\"#$%&'()*+,-./")
        params = []
        for p in params_text.split(";") if params_text else []:
            head = p.split(":")[0]
            params.append(int(head) if head.isdigit() else 0)

        def arg(k, default=1):
            v = params[k] if k < len(params) else 0
            return v if v else default

        if private:
            if final in "hl" and any(p in (47, 1047, 1049) for p in params):
                self._alternate(final == "h")
            if final in "hl" and 69 in params:
                self.margins_mode = final == "h"
                self.left, self.right = 0, self.cols - 1
            return
        if final in "Hf":
            self._goto(arg(0) - 1, arg(1) - 1)
        elif final == "A":
            self._goto(max(self.row - arg(0), 0), self.col)
        elif final in "Be":
            self._goto(min(self.row + arg(0), self.rows - 1), self.col)
        elif final in "Ca":
            self._goto(self.row, min(self.col + arg(0), self.cols - 1))
        elif final == "D":
            self._goto(self.row, max(self.col - arg(0), 0))
        elif final in "G`":
            self._goto(self.row, arg(0) - 1)
        elif final == "d":
            self._goto(arg(0) - 1, self.col)
        elif final == "K":
            mode = params[0] if params else 0
            first, last = {0: (self.col, self.cols), 1: (0, self.col + 1),
                           2: (0, self.cols)}.get(mode, (0, 0))
            self._erase(self.row, first, last)
        elif final == "J":
            mode = params[0] if params else 0
            if mode == 0:
                self._erase(self.row, self.col, self.cols)
                for r in range(self.row + 1, self.rows):
                    self._erase(r, 0, self.cols)
            elif mode == 1:
                for r in range(self.row):
                    self._erase(r, 0, self.cols)
                self._erase(self.row, 0, self.col + 1)
            elif mode in (2, 3):
                for r in range(self.rows):
                    self._erase(r, 0, self.cols)
        elif final == "X":
            self._erase(self.row, self.col, min(self.col + arg(0), self.cols))
        elif final == "b":
            for _ in range(arg(0)):
                self._put(self.last_char)
        elif final == "@":
            line = self.grid[self.row]
            n = min(arg(0), self.cols - self.col)
            line[self.col:] = [(" ", self.attr)] * n + line[self.col:self.cols - n]
        elif final == "P":
            line = self.grid[self.row]
            n = min(arg(0), self.cols - self.col)
            line[self.col:] = line[self.col + n:] + [(" ", self.attr)] * n
        elif final == "L":
            if self.top <= self.row <= self.bottom:
                self._scroll_down(arg(0), self.row)
        elif final == "M":
            if self.top <= self.row <= self.bottom:
                self._scroll_up(arg(0), self.row)
        elif final == "S":
            self._scroll_up(arg(0))
        elif final == "T":
            self._scroll_down(arg(0))
        elif final == "r":
            top = arg(0) - 1
            bottom = arg(1, self.rows) - 1
            if 0 <= top < bottom < self.rows:
                self.top, self.bottom = top, bottom
                self._goto(0, 0)
        elif final == "m":
            self._sgr(params if params else [0])
        elif final == "s" and self.margins_mode:
            left = arg(0) - 1
            right = arg(1, self.cols) - 1
            if 0 <= left < right < self.cols:
                self.left, self.right = left, right
                self._goto(0, 0)
        elif final == "s":
            self.saved = (self.row, self.col)
        elif final == "u":
            self.row, self.col = self.saved

    def _sgr(self, params):
        attrs = dict(self.attr)
        k = 0
        while k < len(params):
            p = params[k]
            if p == 0:
                attrs = {}
            elif p in (1, 2, 3, 4, 5, 7, 8, 9):
                attrs[p] = True
            elif p == 22:
                attrs.pop(1, None)
                attrs.pop(2, None)
            elif 23 <= p <= 29:
                attrs.pop(p - 20, None)
            elif 30 <= p <= 37 or 90 <= p <= 97:
                attrs["fg"] = p
            elif 40 <= p <= 47 or 100 <= p <= 107:
                attrs["bg"] = p
            elif p == 39:
                attrs.pop("fg", None)
            elif p == 49:
                attrs.pop("bg", None)
            elif p in (38, 48):
                key = "fg" if p == 38 else "bg"
                if k + 1 < len(params) and params[k + 1] == 5:
                    attrs[key] = ("i", params[k + 2] if k + 2 < len(params) else 0)
                    k += 2
                elif k + 1 < len(params) and params[k + 1] == 2:
                    attrs[key] = ("rgb", tuple(params[k + 2:k + 5]))
                    k += 4
            k += 1
        self.attr = tuple(sorted(attrs.items(), key=lambda kv: str(kv[0])))

    # ---- cells ----

    def _control(self, ch):
        if ch == "\r":
            self.col = 0
            self.wrap_pending = False
        elif ch in "\n\x0b\x0c":
            self._line_feed()
        elif ch == "\b":
            if self.col > 0:
                self.col -= 1
            self.wrap_pending = False
        elif ch == "\t":
            self.col = min((self.col // 8 + 1) * 8, self.cols - 1)

    def _put(self, ch):
        if self.wrap_pending:
            self.col = 0
            self._line_feed()
            self.wrap_pending = False
        cell = (ch, self.attr)
        if self.grid[self.row][self.col] == cell:
            self.cells_resent += 1
        self.grid[self.row][self.col] = cell
        self.cells_written += 1
        self.last_char = ch
        if self.col == self.cols - 1:
            self.wrap_pending = True
        else:
            self.col += 1

    def _erase(self, row, first, last):
        for c in range(max(first, 0), min(last, self.cols)):
            self.grid[row][c] = (" ", self.attr)

    def _goto(self, row, col):
        self.row = min(max(row, 0), self.rows - 1)
        self.col = min(max(col, 0), self.cols - 1)
        self.wrap_pending = False

    def _line_feed(self):
        if self.row == self.bottom:
            self._scroll_up(1)
        elif self.row < self.rows - 1:
            self.row += 1

    def _blank_fill(self):
        """What scrolling brings in: blanks in the background in force."""
        bg = [kv for kv in self.attr if kv[0] == "bg"]
        return (" ", tuple(bg))

    def _scroll_up(self, n, top=None):
        top = self.top if top is None else top
        left, right = self.left, self.right + 1
        for _ in range(min(n, self.bottom - top + 1)):
            for r in range(top, self.bottom):
                self.grid[r][left:right] = self.grid[r + 1][left:right]
            self.grid[self.bottom] = list(self.grid[self.bottom])
            self.grid[self.bottom][left:right] = [self._blank_fill()] * (right - left)

    def _scroll_down(self, n, top=None):
        top = self.top if top is None else top
        left, right = self.left, self.right + 1
        for _ in range(min(n, self.bottom - top + 1)):
            for r in range(self.bottom, top, -1):
                self.grid[r][left:right] = self.grid[r - 1][left:right]
            self.grid[top] = list(self.grid[top])
            self.grid[top][left:right] = [self._blank_fill()] * (right - left)

    def _alternate(self, on):
        if on and self.main_grid is None:
            self.main_grid = self.grid
            self.grid = [[self.blank] * self.cols for _ in range(self.rows)]
        elif not on and self.main_grid is not None:
            self.grid = self.main_grid
            self.main_grid = None
