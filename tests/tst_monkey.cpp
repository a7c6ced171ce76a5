// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A long random run of user actions on the real widgets (offscreen): presses
// everywhere, typing into every box, Tab, arrows, Enter, "CONTINUA",
// "PUNTEGGIO", "AIUTO". After every action what must always hold is checked
// against a model kept from the handlers that ran.
//
// CONTOLESTO_MONKEY_ACTIONS sets the number of actions of each run (100000);
// CONTOLESTO_MONKEY_SEED replays a time-based run.

#include "TestSupport.h"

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

// Extended division stored as a double, extended product, ties to even.
int ExpectedPercent(double share)
{
    if constexpr (std::numeric_limits<long double>::digits == 64) {
        volatile long double product = static_cast<long double>(share) * 100.0L;
        return static_cast<int>(std::nearbyintl(product));
    }
    return -1;
}

double ExpectedShare(int right, int total)
{
    if constexpr (std::numeric_limits<long double>::digits == 64) {
        volatile long double q = static_cast<long double>(right) / static_cast<long double>(total);
        return static_cast<double>(q);
    }
    return -1;
}

std::optional<int> Parse(const String& text)
{
    try {
        return StrToInt(text);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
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
    void WatchExit(TEdit* box, int& (QuizStateProbe::*operand)(), void (TfmContolesto::*handler)(TObject*),
                   bool hidesHelp);
    void Act();
    void Check(long step);
    QWidget* RandomControl();
    QString RandomText();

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
    long judged_ = 0, setups_ = 0, reports_ = 0, failures_ = 0;
};

void Monkey::Instrument()
{
    TfmContolesto* f = form_.get();
    TRadioButton* choices[] = {f->RadioButton1, f->RadioButton2, f->RadioButton3, f->RadioButton4};
    using Handler = void (TfmContolesto::*)(TObject*);
    const Handler handlers[] = {&TfmContolesto::RadioButton1Click, &TfmContolesto::RadioButton2Click,
                                &TfmContolesto::RadioButton3Click, &TfmContolesto::RadioButton4Click};
    for (int n = 1; n <= 4; ++n) {
        TRadioButton* choice = choices[n - 1];
        choice->OnClick = [this, f, n, choice, handler = handlers[n - 1]](TObject* sender) {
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
                (f->*handler)(sender);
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
    f->BtRestart->OnClick = [this, f](TObject* sender) {
        f->BtRestartClick(sender);
        ++setups_;
        CheckInvariants(f);
        if (QTest::currentTestFailed())
            problems_.push_back("a set-up broke an invariant");
        if (!f->MeRisultato->Text().empty() || !f->EdPunteggio->Text().empty())
            problems_.push_back("CONTINUA left a verdict or a score");
    };
    f->Button2->OnClick = [this, f](TObject* sender) {
        const int total = esatte_ + errate_;
        if (total != 0)
            rapporto_ = ExpectedShare(esatte_, total);
        f->Button2Click(sender);
        ++reports_;
        esatte_ = errate_ = 0;
        const String want = "PUNTEGGIO=" + std::to_string(ExpectedPercent(rapporto_)) + "%";
        if (f->EdPunteggio->Text() != want)
            problems_.push_back("score '" + f->EdPunteggio->Text() + "', expected '" + want + "'");
        if (QuizStateProbe(*f).Resto() != 0)
            problems_.push_back("a report left the remainder");
    };
    f->BitBtn1->OnClick = [this, f](TObject* sender) {
        f->BitBtn1Click(sender);
        helpVisible_ = true;
    };
    WatchExit(f->EdprimoOperando, &QuizStateProbe::PrimoOperando, &TfmContolesto::EdprimoOperandoExit, true);
    WatchExit(f->EdSecondoOperando, &QuizStateProbe::SecondoOperando, &TfmContolesto::EdSecondoOperandoExit, false);
}

void Monkey::WatchExit(TEdit* box, int& (QuizStateProbe::*operand)(), void (TfmContolesto::*handler)(TObject*),
                       bool hidesHelp)
{
    TfmContolesto* f = form_.get();
    box->OnExit = [=, this](TObject* sender) {
        QuizStateProbe p(*f);
        const String text = box->Text();
        const int before = (p.*operand)();
        const auto value = Parse(text);
        if (!value) {
            expectedBoxes_.push_back(ConversionError(text));
            ++failures_;
        }
        try {
            (f->*handler)(sender);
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
    QWidget* controls[] = {f->Label2,       f->Label3,       f->EdprimoOperando, f->EdOperatore, f->EdSecondoOperando,
                           f->RadioGroup1,  f->RadioButton1, f->RadioButton2,    f->RadioButton3, f->RadioButton4,
                           f->MeRisultato,  f->BtRestart,    f->Button2,         f->EdPunteggio, f->BitBtn1,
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
        QWidget* target = box == f->MeRisultato || box == f->MemoHelp ? static_cast<QAbstractScrollArea*>(box)->viewport() : box;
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
            {Qt::Key_Tab, {}},    {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Left, {}},   {Qt::Key_Right, {}},
            {Qt::Key_Up, {}},     {Qt::Key_Down, {}},                   {Qt::Key_Return, {}}, {Qt::Key_Space, {}},
            {Qt::Key_Escape, {}}, {Qt::Key_Tab, {}}};
        const auto& [key, modifiers] = keys[std::uniform_int_distribution<int>(0, 9)(gen_)];
        // Enter or Space on "ESCI" would end the run.
        if (focus == f->Button1 && (key == Qt::Key_Return || key == Qt::Key_Space))
            return;
        QTest::keyClick(focus, key, modifiers);
    }
}

void Monkey::Check(long step)
{
    TfmContolesto* f = form_.get();
    QuizStateProbe p(*f);
    // Deferred error boxes come up here.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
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
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    for (long step = 0; step < actions_; ++step) {
        Act();
        Check(step);
        if (QTest::currentTestFailed())
            break;
    }
    qInfo("seed %u: %ld actions, %ld judged, %ld set-ups, %ld reports, %ld conversion errors", seed_, actions_, judged_,
          setups_, reports_, failures_);
    if (QTest::currentTestFailed())
        return;
    // The run reached every part of the program.
    QVERIFY(judged_ > actions_ / 50 && setups_ > actions_ / 100 && reports_ > actions_ / 100 && failures_ > 0);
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
    void initTestCase()
    {
        TestApplication();
        if (std::numeric_limits<long double>::digits != 64)
            QSKIP("the score oracle needs an 80-bit long double");
    }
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
