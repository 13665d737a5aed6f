#pragma once
// The main window's layout as it is written: every control with its container, kind, place, size,
// caption and tab order. The tests of each front end hold the window they see against it. Plain
// C++ only, so that the Windows driver of the real program can use it too.

namespace layout {

struct Row {
    const char* parent;
    const char* name;
    const char* kind; // "tabs", "page", "label", "button", "check", "spin", "combo"
    int left, top, width, height;
    const char* caption; // nullptr: set at start-up (the site address)
    int tabOrder;        // -1: not a tab stop
};

// Tab sheets take the place that their tab control gives them: their bounds are not checked.
// A label's size follows its text; the sizes here are those of the window font on Windows.
inline constexpr Row kMainWindow[] = {
    // clang-format off
    {"Form1",        "PageControl1", "tabs",   0,   46,  577, 163, "",                            0},
    {"Form1",        "Button7",      "button", 0,   0,   113, 25,  "Выбрать словарь",             1},
    {"Form1",        "Label5",       "label",  431, 1,   31,  13,  nullptr,                       -1},
    {"Form1",        "Label2",       "label",  430, 20,  125, 13,  "обнаружено обновление",       -1},
    {"Form1",        "Label15",      "label",  2,   27,  147, 13,  "количество слов в словаре 0", -1},
    // A failed save's notice, hidden and empty until one fails.
    {"Form1",        "Label19",      "label",  125, 6,   0,   13,  "",                            -1},
    // Grading keys the program could not have, hidden and empty until then.
    {"Form1",        "Label28",      "label",  200, 27,  0,   13,  "",                            -1},

    {"PageControl1", "TabSheet1",    "page",   0,   0,   0,   0,   "Режим один",                  -1},
    {"TabSheet1",    "SpinEdit1",    "spin",   452, 100, 57,  22,  "0",                           0},
    {"TabSheet1",    "Button5",      "button", 3,   68,  119, 25,  "шрифт цвет",                  1},
    {"TabSheet1",    "Button2",      "button", 469, 34,  97,  25,  "стоп",                        2},
    {"TabSheet1",    "Button8",      "button", 264, 69,  75,  25,  "В центре",                    3},
    {"TabSheet1",    "Button9",      "button", 264, 38,  75,  25,  "в верх",                      4},
    {"TabSheet1",    "Button10",     "button", 183, 69,  75,  25,  "в лево",                      5},
    {"TabSheet1",    "Button13",     "button", 264, 100, 75,  25,  "Вниз",                        6},
    {"TabSheet1",    "Button15",     "button", 345, 69,  75,  25,  "в право",                     7},
    {"TabSheet1",    "Button17",     "button", 469, 3,   97,  25,  "старт",                       8},
    {"TabSheet1",    "SpinEdit5",    "spin",   0,   27,  65,  22,  "1000",                        9},
    {"TabSheet1",    "Label7",       "label",  248, 3,   126, 13,  "Расположение на экране",      -1},
    {"TabSheet1",    "Label3",       "label",  3,   8,   123, 13,  "пауза в показе милисек ",     -1},
    {"TabSheet1",    "Label6",       "label",  452, 81,  114, 13,  "с какого слово начать",       -1},
    {"TabSheet1",    "Label4",       "label",  3,   120, 62,  13,  "слово номер",                 -1},
    {"TabSheet1",    "Label1",       "label",  81,  120, 6,   13,  "0",                           -1},

    {"PageControl1", "TabSheet2",    "page",   0,   0,   0,   0,   "Режим два",                   -1},
    {"TabSheet2",    "CheckBox2",    "check",  3,   72,  188, 17,  "стирать предыдущие слова",    0},
    {"TabSheet2",    "Button3",      "button", 469, 3,   97,  25,  "старт",                       1},
    {"TabSheet2",    "SpinEdit6",    "spin",   3,   23,  81,  22,  "200",                         2},
    {"TabSheet2",    "SpinEdit7",    "spin",   171, 27,  81,  22,  "25",                          3},
    {"TabSheet2",    "Label9",       "label",  3,   8,   123, 13,  "пауза в показе милисек ",     -1},
    {"TabSheet2",    "Label10",      "label",  171, 8,   78,  13,  "размер шрифта",               -1},
    {"TabSheet2",    "Label17",      "label",  3,   120, 62,  13,  "слово номер",                 -1},
    {"TabSheet2",    "Label18",      "label",  78,  120, 6,   13,  "0",                           -1},

    {"PageControl1", "TabSheet3",    "page",   0,   0,   0,   0,   "Режим три",                   -1},
    {"TabSheet3",    "CheckBox3",    "check",  3,   48,  177, 17,  "читать слова на английском",  0},
    {"TabSheet3",    "Button4",      "button", 491, 44,  75,  25,  "СТАРТ",                       1},
    {"TabSheet3",    "Button6",      "button", 491, 75,  75,  25,  "СТОП",                        2},
    {"TabSheet3",    "SpinEdit4",    "spin",   46,  94,  67,  22,  "2000",                        3},
    {"TabSheet3",    "SpinEdit2",    "spin",   190, 90,  67,  22,  "1",                           4},
    {"TabSheet3",    "SpinEdit3",    "spin",   368, 90,  65,  22,  "0",                           5},
    {"TabSheet3",    "Label11",      "label",  3,   11,  135, 21,  "слова по порядку",            -1},
    {"TabSheet3",    "Label16",      "label",  22,  71,  123, 13,  "пауза в показе милисек ",     -1},
    {"TabSheet3",    "Label8",       "label",  169, 71,  152, 13,  "Сколько раз повторять слово", -1},
    {"TabSheet3",    "Label14",      "label",  352, 71,  114, 13,  "с какого слово начать",       -1},
    {"TabSheet3",    "Label12",      "label",  3,   122, 62,  13,  "слово номер",                 -1},
    {"TabSheet3",    "Label13",      "label",  80,  122, 6,   13,  "0",                           -1},

    // The review tab. Without a dictionary it says so where the question goes.
    {"PageControl1", "TabSheet4",    "page",   0,   0,   0,   0,   "Повторение",                  -1},
    {"TabSheet4",    "Button18",     "button", 3,   78,  113, 25,  "показать перевод",            0},
    {"TabSheet4",    "Button19",     "button", 3,   108, 96,  25,  "снова",                       1},
    {"TabSheet4",    "Button20",     "button", 103, 108, 96,  25,  "трудно",                      2},
    {"TabSheet4",    "Button21",     "button", 203, 108, 96,  25,  "хорошо",                      3},
    {"TabSheet4",    "Button22",     "button", 303, 108, 96,  25,  "легко",                       4},
    {"TabSheet4",    "SpinEdit8",    "spin",   426, 19,  57,  22,  "20",                          5},
    {"TabSheet4",    "SpinEdit9",    "spin",   426, 60,  57,  22,  "90",                          6},
    {"TabSheet4",    "CheckBox4",    "check",  426, 112, 140, 17,  "читать перевод вслух",        7},
    // The counts, the question in Tahoma of 24 pixels (18 points) and the answer in one of 17.
    {"TabSheet4",    "Label20",      "label",  3,   3,   208, 13,  "новые: 0, изучаемые: 0, к повторению: 0", -1},
    {"TabSheet4",    "Label21",      "label",  3,   20,  203, 29,  "выберите словарь",            -1},
    {"TabSheet4",    "Label22",      "label",  3,   52,  0,   21,  "",                            -1},
    {"TabSheet4",    "Label23",      "label",  426, 3,   68,  13,  "новых в день",                -1},
    {"TabSheet4",    "Label24",      "label",  426, 44,  60,  13,  "помнить, %",                  -1},
    // A grade that the log did not take: red, hidden and empty until then.
    {"TabSheet4",    "Label25",      "label",  122, 84,  0,   13,  "",                            -1},
    // The order the modes take the lines in, its heading, and the note, shown in the memory order,
    // that the start fields count for nothing there.
    {"TabSheet4",    "ComboBox1",    "combo",  222, 19,  96,  21,  "",                            8},
    {"TabSheet4",    "Label26",      "label",  222, 3,   96,  13,  "порядок в режимах",           -1},
    // Which way round the cards ask, and its heading.
    {"TabSheet4",    "ComboBox2",    "combo",  322, 19,  100, 21,  "",                            9},
    {"TabSheet4",    "Label29",      "label",  322, 3,   60,  13,  "спрашивать",                  -1},
    // The statistics window and the review log for the optimizer.
    {"TabSheet4",    "Button23",     "button", 222, 58,  94,  25,  "статистика",                  10},
    {"TabSheet4",    "Button24",     "button", 426, 84,  140, 25,  "экспорт истории",             11},
    {"TabSheet4",    "Label27",      "label",  222, 44,  202, 13,  "поле «с какого слово начать» не нужно", -1},
    // clang-format on
};

} // namespace layout
