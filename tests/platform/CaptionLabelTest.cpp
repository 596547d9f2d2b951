// A caption with a button laid out at its right: the text keeps clear of the button, shrinks down to
// its floor when allowed, and is elided after that; the label's own text never changes.
#include <ui/CaptionLabel.h>

#include <QHBoxLayout>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

struct Caption {
    QWidget window;
    CaptionLabel *label = new CaptionLabel(&window);
    QToolButton *button = new QToolButton;

    explicit Caption(const QString &text)
    {
        QFont font = label->font();
        font.setPointSize(12);
        label->setFont(font);
        label->setText(text);
        label->setIndent(10);
        auto *inside = new QHBoxLayout(label);
        inside->setContentsMargins(0, 1, 2, 1);
        inside->addStretch();
        button->setFixedSize(40, 31);
        inside->addWidget(button);
        auto *outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(label);
        outer->addStretch();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void setWidth(int width)
    {
        window.resize(width, 60);
        QApplication::processEvents();
    }
    int textWidth(const QString &text) const
    {
        return QFontMetrics(label->ShownFont()).horizontalAdvance(text);
    }
};

TEST(CaptionLabel, TextKeepsClearOfTheButtonAndIsElided)
{
    const QString text = QString::fromUtf8("Курсы группы");
    Caption c(text);
    c.setWidth(400);
    EXPECT_EQ(c.label->ShownText(), text);
    EXPECT_LT(c.label->TextArea().right(), c.button->geometry().left());
    EXPECT_EQ(c.label->TextArea().left(), c.label->contentsRect().left() + 10);

    c.setWidth(110);
    EXPECT_LT(c.label->TextArea().right(), c.button->geometry().left());
    const QString shown = c.label->ShownText();
    EXPECT_NE(shown, text);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(c.textWidth(shown), c.label->TextArea().width());
    EXPECT_EQ(c.label->text(), text);
    EXPECT_EQ(c.label->ShownFont(), c.label->font()); // no floor set: the font stays
    // The caption lets its column narrow well below its whole text.
    EXPECT_LT(c.label->minimumSizeHint().width(), QFontMetrics(c.label->font()).horizontalAdvance(text));
}

TEST(CaptionLabel, FontShrinksToItsFloorBeforeTheTextIsElided)
{
    const QString text = QString::fromUtf8("Информация");
    Caption c(text);
    c.label->SetMinimumPointSize(8);
    const int whole = QFontMetrics(c.label->font()).horizontalAdvance(text);
    // A little short of room: a smaller font shows the whole text.
    c.setWidth(10 + whole + 6 + 42 - 12);
    EXPECT_LT(c.label->ShownFont().pointSizeF(), 12);
    EXPECT_GE(c.label->ShownFont().pointSizeF(), 8);
    EXPECT_EQ(c.label->ShownText(), text);
    EXPECT_LE(c.textWidth(text), c.label->TextArea().width());
    // Far too short: the floor is reached and the text is elided.
    c.setWidth(10 + whole / 3 + 6 + 42);
    EXPECT_EQ(c.label->ShownFont().pointSizeF(), 8);
    EXPECT_TRUE(c.label->ShownText().endsWith(QChar(0x2026)));
    EXPECT_EQ(c.label->font().pointSize(), 12);
}

} // namespace
