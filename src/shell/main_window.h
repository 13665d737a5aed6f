#pragma once
#include "learn/statistics.h"
#include "learn/weights_entry.h"
#include "learner/learner.h"
#include "modes/floating_word.h"
#include "modes/line_cursor.h"
#include "modes/line_source.h"
#include "modes/read_aloud.h"
#include "modes/scatter_board.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/timer.h"
#include "shell/floating_grades.h"
#include "shell/review_choices.h"
#include "shell/review_tab.h"
#include "update/update_check.h"

#include <functional>
#include <string>
#include <vector>

using namespace platform;

// The main window: the dictionary button, the settings and start/stop buttons of the three modes,
// the review tab, and the site link. Its handlers pass each click on to the mode, the review tab or
// the check that owns it; what the learner knows is the learner's, which the window only shows.
class TForm1 : public TForm {
  public:
    explicit TForm1(learner::Learner& learner);

    // What the learner knows, which the window shows; the program owns it.
    learner::Learner& Learner;

    // Top row
    TPageControl PageControl1{this, "PageControl1"};
    TButton Button7{this, "Button7"};
    TLabel Label5{this, "Label5"};
    TLabel Label2{this, "Label2"};
    TLabel Label15{this, "Label15"};
    TLabel Label19{this, "Label19"};
    TLabel Label28{this, "Label28"};

    // Mode one
    TTabSheet TabSheet1{&PageControl1, "TabSheet1"};
    TSpinEdit SpinEdit1{&TabSheet1, "SpinEdit1"};
    TButton Button5{&TabSheet1, "Button5"};
    TButton Button2{&TabSheet1, "Button2"};
    TButton Button8{&TabSheet1, "Button8"};
    TButton Button9{&TabSheet1, "Button9"};
    TButton Button10{&TabSheet1, "Button10"};
    TButton Button13{&TabSheet1, "Button13"};
    TButton Button15{&TabSheet1, "Button15"};
    TButton Button17{&TabSheet1, "Button17"};
    TSpinEdit SpinEdit5{&TabSheet1, "SpinEdit5"};
    TLabel Label7{&TabSheet1, "Label7"};
    TLabel Label3{&TabSheet1, "Label3"};
    TLabel Label6{&TabSheet1, "Label6"};
    TLabel Label4{&TabSheet1, "Label4"};
    TLabel Label1{&TabSheet1, "Label1"};

    // Mode two
    TTabSheet TabSheet2{&PageControl1, "TabSheet2"};
    TCheckBox CheckBox2{&TabSheet2, "CheckBox2"};
    TButton Button3{&TabSheet2, "Button3"};
    TSpinEdit SpinEdit6{&TabSheet2, "SpinEdit6"};
    TSpinEdit SpinEdit7{&TabSheet2, "SpinEdit7"};
    TLabel Label9{&TabSheet2, "Label9"};
    TLabel Label10{&TabSheet2, "Label10"};
    TLabel Label17{&TabSheet2, "Label17"};
    TLabel Label18{&TabSheet2, "Label18"};

    // Mode three
    TTabSheet TabSheet3{&PageControl1, "TabSheet3"};
    TCheckBox CheckBox3{&TabSheet3, "CheckBox3"};
    TButton Button4{&TabSheet3, "Button4"};
    TButton Button6{&TabSheet3, "Button6"};
    TSpinEdit SpinEdit4{&TabSheet3, "SpinEdit4"};
    TSpinEdit SpinEdit2{&TabSheet3, "SpinEdit2"};
    TSpinEdit SpinEdit3{&TabSheet3, "SpinEdit3"};
    TLabel Label11{&TabSheet3, "Label11"};
    TLabel Label16{&TabSheet3, "Label16"};
    TLabel Label8{&TabSheet3, "Label8"};
    TLabel Label14{&TabSheet3, "Label14"};
    TLabel Label12{&TabSheet3, "Label12"};
    TLabel Label13{&TabSheet3, "Label13"};

    // Review
    TTabSheet TabSheet4{&PageControl1, "TabSheet4"};
    TButton Button18{&TabSheet4, "Button18"};
    TButton Button19{&TabSheet4, "Button19"};
    TButton Button20{&TabSheet4, "Button20"};
    TButton Button21{&TabSheet4, "Button21"};
    TButton Button22{&TabSheet4, "Button22"};
    TSpinEdit SpinEdit8{&TabSheet4, "SpinEdit8"};
    TSpinEdit SpinEdit9{&TabSheet4, "SpinEdit9"};
    TCheckBox CheckBox4{&TabSheet4, "CheckBox4"};
    TLabel Label20{&TabSheet4, "Label20"};
    // The question and the answer; the review tab makes a long one smaller.
    TLabel Label21{&TabSheet4, "Label21"};
    TLabel Label22{&TabSheet4, "Label22"};
    static constexpr int kQuestionFontHeight = 24, kAnswerFontHeight = 17;
    TLabel Label23{&TabSheet4, "Label23"};
    TLabel Label24{&TabSheet4, "Label24"};
    TLabel Label25{&TabSheet4, "Label25"};
    TComboBox ComboBox1{&TabSheet4, "ComboBox1"};
    TLabel Label26{&TabSheet4, "Label26"};
    TLabel Label27{&TabSheet4, "Label27"};
    TButton Button23{&TabSheet4, "Button23"};
    TButton Button24{&TabSheet4, "Button24"};
    TComboBox ComboBox2{&TabSheet4, "ComboBox2"};
    TLabel Label29{&TabSheet4, "Label29"};

    // Not drawn
    TTimer Timer5{"Timer5"};
    TOpenDialog OpenDialog1;
    TFontDialog FontDialog1;
    TSaveDialog SaveDialog1;

    ReviewChoices Choices{{SpinEdit8, SpinEdit9, ComboBox1, ComboBox2, Label27}, Learner};
    ReviewTab Review{{PageControl1, TabSheet4, Label20, Label21, Label22, Label25,
                      {&Button19, &Button20, &Button21, &Button22}, CheckBox4, Timer5, SaveDialog1,
                      kQuestionFontHeight, kAnswerFontHeight,
                      [this](const learn::Statistics& figures, const learn::WeightsChoice& weights) {
                          if (ShowStatisticsWindow) ShowStatisticsWindow(figures, weights);
                      }},
                     Learner};
    // The order the modes take the lines in.
    DictionaryOrder Lines{Learner.Words.WordList};
    // The line count, or the round, that modes one and three share.
    LineCursor Cursor{Lines, &Learner};
    FloatingWordMode ModeOne{{SpinEdit1, SpinEdit5, Label1, FontDialog1}, Lines, Cursor};
    ScatterBoardMode ModeTwo{{*this, CheckBox2, SpinEdit6, SpinEdit7, Label18}, Lines, &Learner};
    // Page three's own start field, beside its start button.
    ReadAloudMode ModeThree{{SpinEdit3, SpinEdit4, SpinEdit2, CheckBox3, Label11, Label13}, Lines, Cursor};
    // Ctrl+Alt+1 and Ctrl+Alt+2 for the word mode one shows in the memory order.
    FloatingGrades Grades{ModeOne, Learner, [this](const std::string& text) { ShowNotice(text); }};
    UpdateCheck Update{[this] { Label2.SetVisible(true); }};
    // The modes' timers, by the names the window's layout gives them.
    TTimer& Timer3 = ModeThree.Timer;
    TTimer& Timer4 = ModeOne.Timer;
    // Opens the dictionary chosen for the start once the message loop runs, so that the window is
    // up before the load's boxes and the update check.
    TTimer StartTimer{"StartTimer"};
    std::string StartDictionary;

    // What the saved state hears of: a field or a choice changed, a mode moved on, a moment to save
    // at once (a mode stopped, a dictionary loaded, the window minimised).
    std::function<void()> OnStateChanged, OnStateProgressed, OnSaveSoon;
    // Puts the statistics window up with these figures; the program makes it when first asked for.
    std::function<void(const learn::Statistics&, const learn::WeightsChoice&)> ShowStatisticsWindow;

    void FormCreate();
    void FormClose();
    void Button7Click();
    void FormDropFiles(const std::vector<std::string>& paths);
    void StartTimerTimer();
    // The notice of a save that failed, in the top row; gone once a save succeeds.
    void ShowSaveFailure(const std::string& reason);
    void HideSaveFailure();
    // A notice of the program's own in the top row, red, beside any shown before.
    void ShowNotice(const std::string& text);
    // The ordinary load of a named file, as when it is chosen in the open-file dialog.
    void OpenDictionary(const std::string& path);
    // The floating word window and the scatter board, once they exist.
    void AttachWindows(TForm2& word, TForm3& board);
    // Mode two
    void Button3Click();
    // Mode three
    void Button4Click();
    void Button6Click();
    // Review
    void Button18Click();
    void Button19Click();
    void Button20Click();
    void Button21Click();
    void Button22Click();
    void Timer5Timer();
    void ComboBox1Change();
    void ComboBox2Change();
    void Button23Click();
    void Button24Click();
    bool FormShortcut(char32_t key, const TControl* focus);
    // Update notice and site link
    void Label2Click();
    void Label5Click();
    void Label2MouseMove();
    void Label5MouseMove();
    void Label2MouseLeave();
    void Label5MouseLeave();
    // Mode one
    void Button17Click();
    void Button2Click();
    void Button5Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button13Click();
    void Button15Click();

  private:
    // Reads, checks and takes the file as the dictionary; false after the "=" message, the old
    // dictionary kept.
    bool LoadDictionary(const std::string& path);
    // The update check and the count, which end every load.
    void LoadDone();
    static void Tell(const std::function<void()>& listener) {
        if (listener) listener();
    }
};

extern TForm1* Form1;
