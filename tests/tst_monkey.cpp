// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A long random run of user actions on the real widgets (offscreen): presses
// everywhere, typing into every box, Tab, arrows (bare and with Shift, Ctrl or
// Alt), Enter, Alt+1 to Alt+4, F2, "CONTINUA", "PUNTEGGIO", "AIUTO". The window
// keeps the bindings it was built with; the run only wraps each of them to
// see it run. After every action what must always hold is checked against a
// model kept from the handlers that ran.
//
// CONTOLESTO_MONKEY_ACTIONS sets the number of actions of each run (100000);
// CONTOLESTO_MONKEY_SEED replays a time-based run.

#include "ExactExtended.h"
#include "TestSupport.h"
#include "tests/fuzz/ReferenceParse.h"

#include <QTest>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

namespace {

const String Blanks(40, ' ');

// The verdict table, written out independently of the form's code.
String ExpectedVerdict(int choice, int value, int risultato, const String& op, int resto)
{
    if (value == risultato) {
        String v = choice == 1 ? "    ESATTO!" : "ESATTO!";
        if (choice != 1 && op == "/")
            v += Blanks + (choice == 4 ? "Resto=" : "RESTO=") + std::to_string(resto);
        return v;
    }
    String v = "ERRATO!" + Blanks + "RISPOSTA ESATTA=" + std::to_string(risultato);
    if (op == "/")
        v += Blanks + "RESTO=" + std::to_string(resto);
    return v;
}

// Extended division stored as a double, extended product, ties to even:
// worked out exactly, the same on every host.
int ExpectedPercent(double share)
{
    return exact::Percent(share);
}

double ExpectedShare(int right, int total)
{
    return exact::Quotient(right, total);
}

// Which texts are numbers: the reference grammar, not the program's own
// conversion, so that a fault there shows as a box expected or unexpected.
std::optional<int> Parse(const String& text)
{
    return reference::Parse(text);
}

String ConversionError(const String& text)
{
    return "'" + text + "' is not a valid integer value.";
}

class Monkey {
public:
    Monkey(unsigned seed, long actions) : seed_(seed), actions_(actions), gen_(seed) {}

    void Run();

private:
    void Instrument();
    void WatchExit(TEdit* box, int& (QuizStateProbe::*operand)(), bool hidesHelp);
    void Act();
    void Check(long step);
    QWidget* RandomControl();
    QString RandomText();
    QStringList Screen();

    unsigned seed_;
    long actions_;
    std::mt19937 gen_;
    std::unique_ptr<TfmContolesto> form_;
    std::unique_ptr<BoxRecorder> boxes_;

    // The model.
    int esatte_ = 0;
    int errate_ = 0;
    double rapporto_ = 0.0;
    bool helpVisible_ = false;
    std::vector<String> expectedBoxes_;
    std::vector<String> problems_; // what went wrong in this step
    bool lastFailed_ = false;
    long judged_ = 0, setups_ = 0, reports_ = 0, failures_ = 0, spoken_ = 0, shortcuts_ = 0;
};

void Monkey::Instrument()
{
    TfmContolesto* f = form_.get();
    for (int n = 1; n <= 4; ++n) {
        TRadioButton* choice = f->Scelte[n - 1];
        choice->OnClick = [this, f, n, choice, real = choice->OnClick](TObject* sender) {
            QuizStateProbe p(*f);
            const String caption = choice->Caption();
            const String op = f->EdOperatore->Text();
            const String verdictBefore = f->MeRisultato->Text();
            const int resto = p.Resto(), risultato = p.Risultato();
            helpVisible_ = false; // the first step, even when the conversion fails
            const auto value = Parse(caption);
            if (!value)
                expectedBoxes_.push_back(ConversionError(caption));
            try {
                real(sender);
            } catch (...) {
                ++failures_;
                if (value)
                    problems_.push_back("judging failed on the number '" + caption + "'");
                if (f->MeRisultato->Text() != verdictBefore)
                    problems_.push_back("a failed judging changed the verdict");
                throw;
            }
            if (!value) {
                problems_.push_back("the caption '" + caption + "' was judged");
                return;
            }
            ++judged_;
            (*value == risultato ? esatte_ : errate_) += 1;
            const String want = ExpectedVerdict(n, *value, risultato, op, resto);
            if (f->MeRisultato->Text() != want)
                problems_.push_back("verdict '" + f->MeRisultato->Text() + "', expected '" + want + "'");
        };
    }
    f->BtRestart->OnClick = [this, f, real = f->BtRestart->OnClick](TObject* sender) {
        real(sender);
        ++setups_;
        CheckInvariants(f);
        if (QTest::currentTestFailed())
            problems_.push_back("a set-up broke an invariant");
        if (!f->MeRisultato->Text().empty() || !f->EdPunteggio->Text().empty())
            problems_.push_back("CONTINUA left a verdict or a score");
    };
    f->Button2->OnClick = [this, f, real = f->Button2->OnClick](TObject* sender) {
        const int total = esatte_ + errate_;
        if (total != 0)
            rapporto_ = ExpectedShare(esatte_, total);
        real(sender);
        ++reports_;
        esatte_ = errate_ = 0;
        const String want = "PUNTEGGIO=" + std::to_string(ExpectedPercent(rapporto_)) + "%";
        if (f->EdPunteggio->Text() != want)
            problems_.push_back("score '" + f->EdPunteggio->Text() + "', expected '" + want + "'");
        if (QuizStateProbe(*f).Resto() != 0)
            problems_.push_back("a report left the remainder");
    };
    f->BitBtn1->OnClick = [this, real = f->BitBtn1->OnClick](TObject* sender) {
        real(sender);
        helpVisible_ = true;
    };
    WatchExit(f->EdprimoOperando, &QuizStateProbe::PrimoOperando, true);
    WatchExit(f->EdSecondoOperando, &QuizStateProbe::SecondoOperando, false);
}

void Monkey::WatchExit(TEdit* box, int& (QuizStateProbe::*operand)(), bool hidesHelp)
{
    TfmContolesto* f = form_.get();
    box->OnExit = [=, this, real = box->OnExit](TObject* sender) {
        QuizStateProbe p(*f);
        const String text = box->Text();
        const int before = (p.*operand)();
        const auto value = Parse(text);
        if (!value) {
            expectedBoxes_.push_back(ConversionError(text));
            ++failures_;
        }
        try {
            real(sender);
        } catch (...) {
            if ((p.*operand)() != before)
                problems_.push_back("a failed exit changed the operand");
            throw;
        }
        if (hidesHelp)
            helpVisible_ = false;
        if ((p.*operand)() != *value)
            problems_.push_back("the operand was not taken back from '" + text + "'");
    };
}

QWidget* Monkey::RandomControl()
{
    TfmContolesto* f = form_.get();
    // Every control but "ESCI", the frame and the labels included.
    QWidget* controls[] = {f->Label2,      f->Label3,       f->EdprimoOperando, f->EdOperatore,  f->EdSecondoOperando,
                           f->RadioGroup1, f->RadioButton1, f->RadioButton2,    f->RadioButton3, f->RadioButton4,
                           f->MeRisultato, f->BtRestart,    f->Button2,         f->EdPunteggio,  f->BitBtn1,
                           f->MemoHelp};
    QWidget* w = controls[std::uniform_int_distribution<int>(0, 15)(gen_)];
    return w->isVisible() ? w : f->RadioGroup1;
}

QString Monkey::RandomText()
{
    static const char alphabet[] = "0123456789-+$xXaF /*<>'!.\u00e8";
    const int length = std::uniform_int_distribution<int>(0, 4)(gen_);
    QString t;
    for (int i = 0; i < length; ++i)
        t += QChar::fromLatin1(alphabet[std::uniform_int_distribution<int>(0, int(sizeof alphabet) - 2)(gen_)]);
    return t;
}

void Monkey::Act()
{
    TfmContolesto* f = form_.get();
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : f;
    // After an error box a person mostly puts the text right.
    auto* edit = qobject_cast<QLineEdit*>(focus);
    if (lastFailed_ && edit && std::uniform_int_distribution<int>(0, 9)(gen_) < 8) {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        const int v = std::uniform_int_distribution<int>(-5, 99)(gen_);
        QTest::keyClicks(edit, v % 7 == 0 ? QString("$%1").arg(v & 0xff, 0, 16) : QString::number(v));
        return;
    }
    const int kind = std::uniform_int_distribution<int>(0, 99)(gen_);
    if (kind < 40) {
        QWidget* w = RandomControl();
        const QPoint at(std::uniform_int_distribution<int>(0, w->width() - 1)(gen_),
                        std::uniform_int_distribution<int>(0, w->height() - 1)(gen_));
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
    } else if (kind < 65) {
        // Typing into a box: the focus goes there first, as with a press.
        QWidget* boxes[] = {f->EdprimoOperando, f->EdOperatore, f->EdSecondoOperando,
                            f->MeRisultato,     f->EdPunteggio, f->MemoHelp};
        QWidget* box = boxes[std::uniform_int_distribution<int>(0, 5)(gen_)];
        if (!box->isVisible())
            box = f->EdSecondoOperando;
        QWidget* target = box == f->MeRisultato || box == f->MemoHelp
            ? static_cast<QAbstractScrollArea*>(box)->viewport()
            : box;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, 4));
        if (QApplication::focusWidget() == box) {
            if (std::uniform_int_distribution<int>(0, 1)(gen_))
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            if (std::uniform_int_distribution<int>(0, 3)(gen_) == 0)
                QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, RandomText());
        }
    } else {
        static const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_Tab, {}},
            {Qt::Key_Backtab, Qt::ShiftModifier},
            {Qt::Key_Left, {}},
            {Qt::Key_Right, {}},
            {Qt::Key_Up, {}},
            {Qt::Key_Down, {}},
            {Qt::Key_Return, {}},
            {Qt::Key_Space, {}},
            {Qt::Key_Escape, {}},
            {Qt::Key_Tab, {}},
            {Qt::Key_1, Qt::AltModifier},
            {Qt::Key_2, Qt::AltModifier},
            {Qt::Key_3, Qt::AltModifier},
            {Qt::Key_4, Qt::AltModifier},
            {Qt::Key_F2, {}},
            {Qt::Key_Down, Qt::ShiftModifier},
            {Qt::Key_Up, Qt::ControlModifier},
            {Qt::Key_Right, Qt::AltModifier},
            {Qt::Key_Left, Qt::ShiftModifier},
        };
        const auto& [key, modifiers] = keys[std::uniform_int_distribution<int>(0, int(std::size(keys)) - 1)(gen_)];
        // Enter or Space on "ESCI" would end the run.
        if (focus == f->Button1 && (key == Qt::Key_Return || key == Qt::Key_Space))
            return;
        if (key == Qt::Key_F2) {
            // The screen reader is told; on screen nothing changes, the focus stays.
            const QStringList before = Screen();
            QTest::keyClick(focus, key, modifiers);
            ++spoken_;
            if (Screen() != before)
                problems_.push_back("F2 changed the window: " + Screen().join('|').toStdString() + ", was "
                                    + before.join('|').toStdString());
            return;
        }
        const long judgedBefore = judged_;
        QTest::keyClick(focus, key, modifiers);
        if (modifiers == Qt::AltModifier && key >= Qt::Key_1 && key <= Qt::Key_4 && judged_ > judgedBefore)
            ++shortcuts_;
    }
}

// Everything the window shows, and where the focus is.
QStringList Monkey::Screen()
{
    TfmContolesto* f = form_.get();
    QStringList s{QString::fromStdString(f->EdprimoOperando->Text()),
                  QString::fromStdString(f->EdOperatore->Text()),
                  QString::fromStdString(f->EdSecondoOperando->Text()),
                  QString::fromStdString(f->MeRisultato->Text()),
                  QString::fromStdString(f->EdPunteggio->Text()),
                  f->MemoHelp->Visible() ? "help" : "no help",
                  QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "no focus"};
    for (TRadioButton* c : f->Scelte)
        s << QString::fromStdString(c->Caption()) + (c->Checked() ? "*" : "");
    return s;
}

void Monkey::Check(long step)
{
    TfmContolesto* f = form_.get();
    QuizStateProbe p(*f);
    // Deferred error boxes come up here.
    DrainPostedEvents();
    std::vector<String> shown;
    for (const ShownBox& b : boxes_->boxes)
        shown.push_back(b.text.toStdString());
    boxes_->boxes.clear();
    if (shown != expectedBoxes_) {
        String s;
        for (const auto& t : shown)
            s += "[" + t + "]";
        String e;
        for (const auto& t : expectedBoxes_)
            e += "[" + t + "]";
        problems_.push_back("boxes " + s + ", expected " + e);
    }
    lastFailed_ = !expectedBoxes_.empty();
    expectedBoxes_.clear();
    if (p.Esatte() != esatte_ || p.Errate() != errate_)
        problems_.push_back("counts " + std::to_string(p.Esatte()) + "/" + std::to_string(p.Errate()) + ", expected "
                            + std::to_string(esatte_) + "/" + std::to_string(errate_));
    if (f->MemoHelp->Visible() != helpVisible_)
        problems_.push_back(helpVisible_ ? "the help is hidden" : "the help is shown");
    if (!f->isVisible())
        problems_.push_back("the window closed");
    if (!problems_.empty()) {
        QString all;
        for (const auto& pr : problems_)
            all += QString::fromStdString(pr) + "; ";
        QFAIL(qPrintable(QString("seed %1, action %2: %3").arg(seed_).arg(step).arg(all)));
    }
}

void Monkey::Run()
{
    auto previous = SetRandomSource(std::make_unique<SeededRandom>(seed_ + 1));
    boxes_ = std::make_unique<BoxRecorder>(std::numeric_limits<int>::max());
    form_ = std::make_unique<TfmContolesto>();
    Instrument();
    form_->DoCreate();
    CheckInvariants(form_.get());
    form_->Show();
    QVERIFY2(QTest::qWaitForWindowActive(form_.get()), "the window active");
    for (long step = 0; step < actions_; ++step) {
        Act();
        Check(step);
        if (QTest::currentTestFailed())
            break;
    }
    qInfo("seed %u: %ld actions, %ld judged (%ld by Alt+digit), %ld set-ups, %ld reports, %ld conversion errors, "
          "%ld F2",
          seed_, actions_, judged_, shortcuts_, setups_, reports_, failures_, spoken_);
    if (QTest::currentTestFailed())
        return;
    // The run reached every part of the program.
    QVERIFY2(judged_ > actions_ / 50 && setups_ > actions_ / 100 && reports_ > actions_ / 100 && failures_ > 0,
             "a judging in 50 actions, a set-up and a report in 100, a conversion error");
    QVERIFY2(shortcuts_ > actions_ / 1000 && spoken_ > actions_ / 1000, "an Alt+digit and an F2 in 1000 actions");
    form_.reset();
    boxes_.reset();
    SetRandomSource(std::move(previous));
}

long Actions()
{
    const QByteArray n = qgetenv("CONTOLESTO_MONKEY_ACTIONS");
    return n.isEmpty() ? 100000 : n.toLong();
}

} // namespace

class TestMonkey : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestApplication(); }
    void cleanupTestCase() { DropTestApplication(); }
    void fixedSeed() { Monkey(20261216u, Actions()).Run(); }
    void timeSeed()
    {
        const QByteArray given = qgetenv("CONTOLESTO_MONKEY_SEED");
        const auto seed = given.isEmpty()
            ? static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count())
            : static_cast<unsigned>(given.toULong());
        qInfo("time-based seed %u (replay with CONTOLESTO_MONKEY_SEED=%u)", seed, seed);
        Monkey(seed, Actions()).Run();
    }
};

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
