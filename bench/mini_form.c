/* The lightest peer of the benchmark: a form of three fields written with
 * ncurses' form library as a small program would be, with a clock that
 * ticks once a second in the top-right corner and the mouse (a click on a
 * field moves there). Tab, Down and Enter go to the next field, Up and
 * Shift-Tab to the previous one, Left/Right/Home/End move in the field,
 * Backspace deletes, Esc ends the program (after ESCDELAY, as ncurses
 * has it). Built and run by run_bench.py only.
 */
#include <curses.h>
#include <form.h>
#include <locale.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

static const char *labels[3] = {"Bruto jaarpremie . . .", "Huidige trede. . . . .", "Rente percentage . . ."};

static void draw_clock(void) {
    /* time() may read a coarse clock a few milliseconds behind. */
    struct timeval tv;
    gettimeofday(&tv, NULL);
    time_t now = tv.tv_sec;
    struct tm tm;
    char text[16];
    localtime_r(&now, &tm);
    strftime(text, sizeof text, "%H:%M:%S", &tm);
    mvaddstr(0, COLS - 10, text);
}

/* Milliseconds to just past the next whole second, so the clock ticks on
 * time and never wakes a moment early to draw the old second again. */
static int ms_to_next_second(void) {
    struct timeval tv;
    gettimeofday(&tv, NULL);
    return 1000 - (int)(tv.tv_usec / 1000) + 2;
}

int main(void) {
    setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    mousemask(BUTTON1_CLICKED | BUTTON1_PRESSED, NULL);
    mouseinterval(0);

    FIELD *fields[4];
    for (int i = 0; i < 3; ++i) {
        fields[i] = new_field(1, 10, 3 + i, 26, 0, 0);
        set_field_back(fields[i], A_REVERSE);
        field_opts_off(fields[i], O_AUTOSKIP);
    }
    fields[3] = NULL;
    set_field_buffer(fields[0], 0, "1000.00");
    set_field_buffer(fields[1], 0, "10");
    set_field_buffer(fields[2], 0, "10");
    FORM *form = new_form(fields);
    post_form(form);
    mvaddstr(0, 2, "Formulier");
    for (int i = 0; i < 3; ++i) mvaddstr(3 + i, 2, labels[i]);
    mvaddstr(LINES - 1, 2, "Tab=Volgend veld  Esc=Einde");
    draw_clock();
    pos_form_cursor(form);
    refresh();

    for (;;) {
        timeout(ms_to_next_second());
        int ch = getch();
        if (ch == ERR) {
            draw_clock();
            pos_form_cursor(form);
            refresh();
            continue;
        }
        if (ch == 27) break;
        switch (ch) {
        case '\t':
        case KEY_DOWN:
        case '\r':
        case '\n': form_driver(form, REQ_NEXT_FIELD); form_driver(form, REQ_END_LINE); break;
        case KEY_BTAB:
        case KEY_UP: form_driver(form, REQ_PREV_FIELD); form_driver(form, REQ_END_LINE); break;
        case KEY_LEFT: form_driver(form, REQ_PREV_CHAR); break;
        case KEY_RIGHT: form_driver(form, REQ_NEXT_CHAR); break;
        case KEY_HOME: form_driver(form, REQ_BEG_FIELD); break;
        case KEY_END: form_driver(form, REQ_END_LINE); break;
        case KEY_BACKSPACE:
        case 127:
        case 8: form_driver(form, REQ_DEL_PREV); break;
        case KEY_MOUSE: {
            MEVENT ev;
            if (getmouse(&ev) == OK) {
                for (int i = 0; i < 3; ++i)
                    if (ev.y == 3 + i && ev.x >= 26 && ev.x < 36) set_current_field(form, fields[i]);
            }
            break;
        }
        default: form_driver(form, ch); break;
        }
        refresh();
    }
    unpost_form(form);
    free_form(form);
    for (int i = 0; i < 3; ++i) free_field(fields[i]);
    endwin();
    return 0;
}
