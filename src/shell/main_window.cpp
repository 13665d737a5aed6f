/*
 * Lays out the main window, gives its controls their starting values and wires each event to a
 * short handler that passes it on to a mode, the review tab, the choices or the update check. The
 * constructor does the layout and wiring, FormCreate sets the starting state, and AttachWindows
 * then gives modes one and two the windows they draw in. A dictionary comes by the open dialog, a
 * dropped file or the start timer, and these paths meet in LoadDictionary and LoadDone. Changes,
 * progress and moments to save go out through three listeners that the program sets after the
 * window is made.
 */
#include "shell/main_window.h"

#include "platform/application.h"
#include "platform/files.h"
#include "platform/internet.h"
#include "platform/system.h"
#include "rtl/errors.h"

#include <string>
#include <utility>

#ifndef TOLVIK_SITE_URL
#error "TOLVIK_SITE_URL is set by the build"
#endif

// Null until start-up creates the window, and null again after ShutDown has destroyed the forms.
TForm1* Form1 = nullptr;

namespace {

// One call is one row of the layout table in the constructor. For a spin field the caption is the
// text it starts with. Rows without a tab order, the labels and the tab sheets, get -1.
void Place(TControl& c, int left, int top, int width, int height, std::string caption, int tabOrder = -1) {
    c.SetBounds(left, top, width, height);
    c.SetCaption(std::move(caption));
    c.TabOrder = tabOrder;
}

void Place(TTimer& timer, bool enabled, std::uint32_t interval) {
    timer.SetEnabled(enabled);
    timer.SetInterval(interval);
}

} // namespace

// The modes, the review tab and the timers are members declared in the header, so they are already
// built when this body runs and can be placed and wired here. The learner is held by reference and
// has to outlive the window, which is why ShutDown destroys it last.
TForm1::TForm1(learner::Learner& learner) : TForm("Form1"), Learner(learner) {
    // FormCreate replaces this with a caption that carries the version, "Толвик ver. 1".
    SetCaption("Толвик");
    SetFont(TFont{.Name = "Tahoma", .Height = 11, .Color = clWindowText});
    Color = clSilver;
    AutoSize = true;

    // clang-format off
    //    control       left  top  width height caption                              tab
    Place(PageControl1, 0,    46,  577,  163,   "",                                  0);
    Place(Button7,      0,    0,   113,  25,    "Выбрать словарь",                   1);
    Place(Label5,       431,  1,   31,   13,    "");
    Place(Label2,       430,  20,  125,  13,    "обнаружено обновление");
    Place(Label15,      2,    27,  147,  13,    "количество слов в словаре 0");
    Place(Label19,      125,  6,   0,    13,    "");
    Place(Label28,      200,  27,  0,    13,    "");
    // The three red labels of the top row start hidden. Label2 is shown by the update check's
    // callback, Label19 by ShowSaveFailure and Label28 by ShowNotice.
    Label2.SetFontColor(clRed);
    Label2.SetVisible(false);
    Label19.SetFontColor(clRed);
    Label19.SetVisible(false);
    Label28.SetFontColor(clRed);
    Label28.SetVisible(false);

    // From here on a control's position counts from its own tab sheet, and the tab order starts
    // again at 0 on each sheet. The sheet's own row is there for its caption.
    Place(TabSheet1,    0,    0,   0,    0,     "Режим один");
    Place(SpinEdit1,    452,  100, 57,   22,    "0",                                 0);
    Place(Button5,      3,    68,  119,  25,    "шрифт цвет",                        1);
    Place(Button2,      469,  34,  97,   25,    "стоп",                              2);
    Place(Button8,      264,  69,  75,   25,    "В центре",                          3);
    Place(Button9,      264,  38,  75,   25,    "в верх",                            4);
    Place(Button10,     183,  69,  75,   25,    "в лево",                            5);
    Place(Button13,     264,  100, 75,   25,    "Вниз",                              6);
    Place(Button15,     345,  69,  75,   25,    "в право",                           7);
    Place(Button17,     469,  3,   97,   25,    "старт",                             8);
    Place(SpinEdit5,    0,    27,  65,   22,    "1000",                              9);
    Place(Label7,       248,  3,   126,  13,    "Расположение на экране");
    Place(Label3,       3,    8,   123,  13,    "пауза в показе милисек ");
    Place(Label6,       452,  81,  114,  13,    "с какого слово начать");
    Place(Label4,       3,    120, 62,   13,    "слово номер");
    Place(Label1,       81,   120, 6,    13,    "0");

    Place(TabSheet2,    0,    0,   0,    0,     "Режим два");
    Place(CheckBox2,    3,    72,  188,  17,    "стирать предыдущие слова",          0);
    Place(Button3,      469,  3,   97,   25,    "старт",                             1);
    Place(SpinEdit6,    3,    23,  81,   22,    "200",                               2);
    Place(SpinEdit7,    171,  27,  81,   22,    "25",                                3);
    Place(Label9,       3,    8,   123,  13,    "пауза в показе милисек ");
    Place(Label10,      171,  8,   78,   13,    "размер шрифта");
    Place(Label17,      3,    120, 62,   13,    "слово номер");
    Place(Label18,      78,   120, 6,    13,    "0");

    Place(TabSheet3,    0,    0,   0,    0,     "Режим три");
    Place(CheckBox3,    3,    48,  177,  17,    "читать слова на английском",        0);
    Place(Button4,      491,  44,  75,   25,    "СТАРТ",                             1);
    Place(Button6,      491,  75,  75,   25,    "СТОП",                              2);
    Place(SpinEdit4,    46,   94,  67,   22,    "2000",                              3);
    Place(SpinEdit2,    190,  90,  67,   22,    "1",                                 4);
    Place(SpinEdit3,    368,  90,  65,   22,    "0",                                 5);
    Place(Label11,      3,    11,  135,  21,    "слова по порядку");
    Place(Label16,      22,   71,  123,  13,    "пауза в показе милисек ");
    Place(Label8,       169,  71,  152,  13,    "Сколько раз повторять слово");
    Place(Label14,      352,  71,  114,  13,    "с какого слово начать");
    Place(Label12,      3,    122, 62,   13,    "слово номер");
    Place(Label13,      80,   122, 6,    13,    "0");

    Place(TabSheet4,    0,    0,   0,    0,     "Повторение");
    Place(Button18,     3,    78,  113,  25,    "показать перевод",                  0);
    Place(Button19,     3,    108, 96,   25,    "снова",                             1);
    Place(Button20,     103,  108, 96,   25,    "трудно",                            2);
    Place(Button21,     203,  108, 96,   25,    "хорошо",                            3);
    Place(Button22,     303,  108, 96,   25,    "легко",                             4);
    // Review starts with 20 new words a day and 90 per cent to be remembered, as the headings
    // Label23 and Label24 say.
    Place(SpinEdit8,    426,  19,  57,   22,    "20",                                5);
    Place(SpinEdit9,    426,  60,  57,   22,    "90",                                6);
    Place(CheckBox4,    426,  112, 140,  17,    "читать перевод вслух",              7);
    Place(Label20,      3,    3,   208,  13,    "новые: 0, изучаемые: 0, к повторению: 0");
    Place(Label21,      3,    20,  203,  29,    "выберите словарь");
    Place(Label22,      3,    52,  0,    21,    "");
    Place(Label23,      426,  3,   68,   13,    "новых в день");
    Place(Label24,      426,  44,  60,   13,    "помнить, %");
    Place(Label25,      122,  84,  0,    13,    "");
    Place(ComboBox1,    222,  19,  96,   21,    "",                                  8);
    Place(Label26,      222,  3,   96,   13,    "порядок в режимах");
    Place(ComboBox2,    322,  19,  100,  21,    "",                                  9);
    Place(Button23,     222,  58,  94,   25,    "статистика",                        10);
    Place(Button24,     426,  84,  140,  25,    "экспорт истории",                   11);
    Place(Label29,      322,  3,   60,   13,    "спрашивать");
    Place(Label27,      222,  44,  202,  13,    "поле «с какого слово начать» не нужно");
    // clang-format on
    Label11.SetFont(TFont{.Name = "Tahoma", .Height = 17, .Color = clWindowText});
    // The question large, the answer as large as mode three's line.
    Label21.SetFont(TFont{.Name = "Tahoma", .Height = kQuestionFontHeight, .Color = clWindowText});
    Label22.SetFont(TFont{.Name = "Tahoma", .Height = kAnswerFontHeight, .Color = clWindowText});
    Label25.SetFontColor(clRed);
    Label25.SetVisible(false);
    // The lists are filled before an entry is selected, since index 0 needs an entry to point at.
    // The OnChange handlers are set further down, so these first selections cannot reach Choices
    // or Grades through them.
    ComboBox1.SetItems({"по словарю", "по памяти"});
    ComboBox1.SetItemIndex(0);
    ComboBox2.SetItems({"слово → перевод", "перевод → слово", "в обе стороны"});
    ComboBox2.SetItemIndex(0);
    // Hidden to match the starting order "по словарю", in which the modes' start fields do count.
    // The label is handed to Choices in the header.
    Label27.SetVisible(false);

    // The heading over each field names it for assistive tools.
    Label6.FocusControl = &SpinEdit1;
    Label3.FocusControl = &SpinEdit5;
    Label9.FocusControl = &SpinEdit6;
    Label10.FocusControl = &SpinEdit7;
    Label16.FocusControl = &SpinEdit4;
    Label8.FocusControl = &SpinEdit2;
    Label14.FocusControl = &SpinEdit3;
    Label23.FocusControl = &SpinEdit8;
    Label24.FocusControl = &SpinEdit9;
    Label26.FocusControl = &ComboBox1;
    Label29.FocusControl = &ComboBox2;

    PageControl1.Pages = {&TabSheet1, &TabSheet2, &TabSheet3, &TabSheet4};
    PageControl1.SetActivePage(&TabSheet1);

    // Timer3 and Timer4 are references to the timers inside modes three and one, so these rows set
    // up the modes' own timers. All four start switched off; StartTimer has the shortest interval
    // because it is there to run once, as soon as the message loop turns.
    Place(Timer3, false, 1000);
    Place(Timer4, false, 1000);
    Place(Timer5, false, 1000);
    Place(StartTimer, false, 1);
    // Mode one is built with this dialog, so this is the font it finds there before the user picks
    // another. The Russian character set is named for the Cyrillic half of a dictionary line.
    FontDialog1.Font =
        TFont{.Name = "Times New Roman", .Height = 37, .Color = clRed, .Charset = RUSSIAN_CHARSET};

    OnCreate = [this] { FormCreate(); };
    OnClose = [this] { FormClose(); };
    Button7.OnClick = [this] { Button7Click(); };
    OnDropFiles = [this](const std::vector<std::string>& paths) { FormDropFiles(paths); };
    StartTimer.OnTimer = [this] { StartTimerTimer(); };
    // The three modes share one listener for moving on. Tell looks OnStateProgressed up at the
    // time of the call, so the program can set it after this wiring is done; until then the event
    // passes without effect.
    ModeOne.OnProgress = ModeTwo.OnProgress = ModeThree.OnProgress = [this] { Tell(OnStateProgressed); };
    ModeOne.OnChange = [this] { Tell(OnStateChanged); };
    // A stopped mode asks for a save at once rather than waiting for the next ordinary one, as do
    // a loaded dictionary and a minimised window.
    ModeOne.OnStop = ModeTwo.OnStop = ModeThree.OnStop = [this] { Tell(OnSaveSoon); };
    // The saved state hears of the change first. Then Choices takes over what the fields hold, and
    // its result tells the review tab what to do about it.
    OnUserChange = [this] {
        Tell(OnStateChanged);
        Review.UserChanged(Choices.TakeFields());
    };
    OnMinimize = [this] { Tell(OnSaveSoon); };
    Button3.OnClick = [this] { Button3Click(); };

    // Mode three
    Button4.OnClick = [this] { Button4Click(); };
    Button6.OnClick = [this] { Button6Click(); };
    // Review
    Button18.OnClick = [this] { Button18Click(); };
    Button19.OnClick = [this] { Button19Click(); };
    Button20.OnClick = [this] { Button20Click(); };
    Button21.OnClick = [this] { Button21Click(); };
    Button22.OnClick = [this] { Button22Click(); };
    Timer5.OnTimer = [this] { Timer5Timer(); };
    ComboBox1.OnChange = [this] { ComboBox1Change(); };
    ComboBox2.OnChange = [this] { ComboBox2Change(); };
    Button23.OnClick = [this] { Button23Click(); };
    Button24.OnClick = [this] { Button24Click(); };
    // The bool goes back to the window, so this handler has to return Review's answer and not just
    // call it.
    OnShortcut = [this](char32_t key, const TControl* focus) { return FormShortcut(key, focus); };
    // Update notice and site link
    Label2.OnClick = [this] { Label2Click(); };
    Label5.OnClick = [this] { Label5Click(); };
    Label2.OnMouseMove = [this] { Label2MouseMove(); };
    Label5.OnMouseMove = [this] { Label5MouseMove(); };
    Label2.OnMouseLeave = [this] { Label2MouseLeave(); };
    Label5.OnMouseLeave = [this] { Label5MouseLeave(); };
    // Mode one
    Button17.OnClick = [this] { Button17Click(); };
    Button2.OnClick = [this] { Button2Click(); };
    Button5.OnClick = [this] { Button5Click(); };
    Button8.OnClick = [this] { Button8Click(); };
    Button9.OnClick = [this] { Button9Click(); };
    Button10.OnClick = [this] { Button10Click(); };
    Button13.OnClick = [this] { Button13Click(); };
    Button15.OnClick = [this] { Button15Click(); };
}

// Puts the window into its state before any dictionary: no words, no path, and modes one and three
// without a place in the list. A saved state is restored later, by the program, on top of this.
void TForm1::FormCreate() {
    Update.VersionText = "1";
    Update.UpdateChecked = false;
    Update.SiteUrl = TOLVIK_SITE_URL;
    SetCaption("Толвик ver. " + Update.VersionText);
    Label5.SetCaption(Update.SiteUrl);
    Cursor.Index = -1;
    Learner.Words.WordList.Clear();
    Learner.Words.Path.clear();
    // The listener is set before CheckStore runs, so that a notice raised during the check reaches
    // the top row instead of being lost.
    Learner.OnNotice = [this](const std::string& text) { ShowNotice(text); };
    Learner.CheckStore();
    ModeOne.ResetPlace();
    ModeThree.NextLine.reset();
    PageControl1.SetActivePage(&TabSheet1);
}

// Has to be called before a mode that draws in one of these windows is started; StartUp does so
// right after creating the forms. The modes are built with the main window, when neither of the
// other two exists yet.
void TForm1::AttachWindows(TForm2& word, TForm3& board) {
    ModeOne.Attach(word);
    ModeTwo.Attach(board);
}

// Mode three and the review tab are told of the closing while the window's controls still exist,
// and the desktop-wide keys go back to other programs.
void TForm1::FormClose() {
    ModeThree.Closing();
    Review.Close();
    Grades.Release();
}

// Only a refused file ends the handler early. After a cancelled dialog LoadDone still runs, so the
// update check gets its turn and the counter shows the dictionary that stayed.
void TForm1::Button7Click() {
    OpenDialog1.InitialDir = ExtractFilePath(Application.ExeName());
    if (OpenDialog1.Execute() && !LoadDictionary(OpenDialog1.FileName)) return;
    LoadDone();
}

bool TForm1::LoadDictionary(const std::string& path) {
    // The file is read and checked on its own first: one that cannot be opened, or that has a
    // line without "=", leaves the dictionary that was there, which the counter still shows and
    // the running modes go on showing while the message is open.
    if (const int bad = Learner.Load(path); bad >= 0) {
        // Load's result is negative for success and otherwise the number shown here, so 0 is a
        // refusal too and must not be read as "no error".
        ShowMessage("в строке " + std::to_string(bad) + " нет знака =");
        return false;
    }
    // Reached just for an accepted file, so a refused one never triggers a save.
    Tell(OnSaveSoon);
    return true;
}

// The check is skipped once UpdateChecked is true; FormCreate sets it to false at the start. The
// count is read from the learner's list, so it is right whether the list is new or was kept.
void TForm1::LoadDone() {
    if (!Update.UpdateChecked) Update.CheckForUpdate();
    Label15.SetCaption("кооличество слов в словаре " + std::to_string(Learner.Words.WordList.Count()));
}

// Serves both dropped files and the dictionary chosen for the start. A refused file leaves the
// counter as it is, since LoadDone is not reached.
void TForm1::OpenDictionary(const std::string& path) {
    // The dialog then offers this file, as after choosing it there.
    OpenDialog1.FileName = path;
    if (LoadDictionary(path)) LoadDone();
}

// Of several files the first is taken.
void TForm1::FormDropFiles(const std::vector<std::string>& paths) {
    // An empty list of paths is ignored, because front() on it would be undefined.
    if (!paths.empty()) OpenDictionary(paths.front());
}

// Only the reason is shown: the path may be long, and the user knows which program's settings these are.
void TForm1::ShowSaveFailure(const std::string& reason) {
    // Each failure replaces the text of the one before, unlike ShowNotice, which adds to it.
    Label19.SetCaption("настройки не сохранены: " + rtl::ReasonOf(reason));
    Label19.SetVisible(true);
}

// The text stays in the hidden label; the next failure overwrites it before showing it again.
void TForm1::HideSaveFailure() { Label19.SetVisible(false); }

// Notices pile up while the label is visible: "a" followed by "b" reads "a; b". The visibility is
// what marks earlier text as current, so the caption has to be set before the label is shown.
void TForm1::ShowNotice(const std::string& text) {
    Label28.SetCaption(Label28.Visible() ? Label28.Caption() + "; " + text : text);
    Label28.SetVisible(true);
}

void TForm1::StartTimerTimer() {
    // Switched off before the load, because timers go on ticking while a message box is open and a
    // second tick would open the same dictionary again.
    StartTimer.SetEnabled(false);
    // StartDictionary is empty when the start has no dictionary to open; the window then simply
    // stays without one.
    if (!StartDictionary.empty()) OpenDictionary(StartDictionary);
}

// ---- Handlers that pass the click on

void TForm1::Button17Click() {
    ModeOne.Start();
    // Grades.Update reads the mode's timer to decide whether to hold the keys, so it has to follow
    // Start here and Stop below. Called first, it would act on the old state.
    Grades.Update();
}
void TForm1::Button2Click() {
    ModeOne.Stop();
    Grades.Update();
}
void TForm1::Button5Click() { ModeOne.ChooseFont(); }
// The word is placed by its gaps from the right and bottom edges, so the signs look reversed: a
// wider right gap moves it left and a narrower one right. In the same way, a wider bottom gap
// moves it up.
void TForm1::Button10Click() { ModeOne.ShiftRightGap(kWordStep); }
void TForm1::Button15Click() { ModeOne.ShiftRightGap(-kWordStep); }
void TForm1::Button9Click() { ModeOne.ShiftBottomGap(kWordStep); }
void TForm1::Button13Click() { ModeOne.ShiftBottomGap(-kWordStep); }
void TForm1::Button8Click() { ModeOne.Centre(); }

void TForm1::Button3Click() { ModeTwo.Start(); }

void TForm1::Button4Click() { ModeThree.Start(); }
void TForm1::Button6Click() { ModeThree.Stop(); }

// ---- The update notice and the site link: both open the site; pointing at either colours the link.

void TForm1::Label2Click() { OpenUrl(*this, Update.SiteUrl); }
void TForm1::Label5Click() { OpenUrl(*this, Update.SiteUrl); }
void TForm1::Label2MouseMove() { Label5.SetFontColor(clBlue); }
void TForm1::Label5MouseMove() { Label5.SetFontColor(clBlue); }
void TForm1::Label2MouseLeave() { Label5.SetFontColor(clBlack); }
void TForm1::Label5MouseLeave() { Label5.SetFontColor(clBlack); }

// ---- The review tab's handlers

void TForm1::Button18Click() { Review.ShowAnswer(); }
// From left to right the buttons give Again, Hard, Good and Easy, the same order in which the
// header lists them for the review tab. Changing one order means changing the other.
void TForm1::Button19Click() { Review.Grade(learn::Grade::Again); }
void TForm1::Button20Click() { Review.Grade(learn::Grade::Hard); }
void TForm1::Button21Click() { Review.Grade(learn::Grade::Good); }
void TForm1::Button22Click() { Review.Grade(learn::Grade::Easy); }
void TForm1::Timer5Timer() { Review.TimeCame(); }
void TForm1::ComboBox1Change() {
    // The new order is applied first, because Grades.Update asks the learner what is chosen and
    // then takes or releases the keys. This lets the keys follow a switch made while mode one is
    // running.
    Choices.ModesOrderChanged();
    Grades.Update();
}
void TForm1::ComboBox2Change() { Choices.AskingChanged(); }
void TForm1::Button23Click() { Review.ShowStatistics(); }
void TForm1::Button24Click() { Review.ExportHistory(); }
bool TForm1::FormShortcut(char32_t key, const TControl* focus) { return Review.Shortcut(key, focus); }
