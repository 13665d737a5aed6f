// What assistive tools are told about the main window's fields, and the window order that lets a
// system find each field's name in the label just before it.
#include "fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using AccessibilityTest = ProgramTest;

TEST_F(AccessibilityTest, EveryFieldIsNamedByItsHeading) {
    auto& f = *Form1;
    const struct {
        const TControl* field;
        const char* name;
    } table[] = {
        {&f.SpinEdit1, "с какого слово начать"},
        {&f.SpinEdit5, "пауза в показе милисек"},
        {&f.SpinEdit6, "пауза в показе милисек"},
        {&f.SpinEdit7, "размер шрифта"},
        {&f.SpinEdit4, "пауза в показе милисек"},
        {&f.SpinEdit2, "Сколько раз повторять слово"},
        {&f.SpinEdit3, "с какого слово начать"},
        {&f.CheckBox2, "стирать предыдущие слова"},
        {&f.CheckBox3, "читать слова на английском"},
        {&f.Button7, "Выбрать словарь"},
        {&f.SpinEdit8, "новых в день"},
        {&f.SpinEdit9, "помнить, %"},
        {&f.CheckBox4, "читать перевод вслух"},
        {&f.Button18, "показать перевод"},
    };
    // SpinEdit5, SpinEdit6 and SpinEdit4 expect the same text, so the failure message adds the
    // field's Name to tell the rows apart.
    for (const auto& row : table)
        EXPECT_EQ(AccessibleName(*row.field), row.name) << row.field->Name;
}

// Each page's window order: the tab stops keep their tab order and every field's heading stands
// directly before it.
TEST_F(AccessibilityTest, EachHeadingStandsBeforeItsFieldAndTabStopsKeepTheirOrder) {
    auto& f = *Form1;
    for (const TTabSheet* page : {&f.TabSheet1, &f.TabSheet2, &f.TabSheet3, &f.TabSheet4}) {
        const std::vector<TControl*> order = WindowOrder(*page);
        // A control missing from the order would slip past the checks below, so the count is
        // compared first.
        ASSERT_EQ(order.size(), page->Controls().size()) << page->Name;

        std::vector<int> stops;
        // Controls with a negative TabOrder are left out; the rest must not decrease, though equal
        // neighbours would pass.
        for (const TControl* c : order)
            if (c->TabOrder >= 0) stops.push_back(c->TabOrder);
        EXPECT_TRUE(std::is_sorted(stops.begin(), stops.end())) << page->Name;

        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i]->Kind != ControlKind::SpinEdit) continue;
            // Without this stop, a field at index 0 would make i - 1 wrap round and read outside
            // the vector.
            ASSERT_GT(i, 0u) << order[i]->Name;
            const TControl* before = order[i - 1];
            // The kind must be settled before the cast to TLabel below; a failed ASSERT leaves the
            // test, so the cast is not reached.
            ASSERT_EQ(before->Kind, ControlKind::Label) << order[i]->Name;
            // Standing before the field is not enough: the label must also point at this very
            // field.
            EXPECT_EQ(static_cast<const TLabel*>(before)->FocusControl, order[i]) << order[i]->Name;
        }
    }
}

TEST(Accessibility, NameFromTheLabelOnlyInTheSameContainer) {
    headless::Reset();
    TForm form("F");
    TTabSheet page(&form, "P");
    TSpinEdit field(&form, "S");
    TSpinEdit unnamed(&form, "U");
    TLabel heading(&form, "H");
    TLabel elsewhere(&page, "E");
    // The tab order runs against the order of creation, so the expected list shows which of the
    // two decides.
    field.TabOrder = 1;
    unnamed.TabOrder = 0;
    heading.SetCaption("&Pause  ");
    heading.FocusControl = &field;
    elsewhere.SetCaption("other");
    elsewhere.FocusControl = &unnamed;

    EXPECT_EQ(AccessibleName(field), "Pause") << "the mnemonic marker and trailing blanks are not part of it";
    EXPECT_EQ(AccessibleName(unnamed), "") << "a label in another container names nothing here";
    const std::vector<TControl*> order = WindowOrder(form);
    // By TabOrder unnamed (0) comes before field (1); heading, created after both, is moved to
    // just before the field it names. The page comes last although it was created first, and
    // elsewhere is absent because it is the page's child, not the form's.
    const std::vector<TControl*> expected = {&unnamed, &heading, &field, &page};
    EXPECT_EQ(order, expected);
}

} // namespace
