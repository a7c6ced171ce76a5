#pragma once
// Shared by the widget tests: a scripted random source, a window on the quiz
// state, and the application object with its error boxes recorded.

#include "engine/Ucontolesto.h"
#include "platform/Application.h"
#include "platform/Random.h"

#include <QMessageBox>
#include <QString>
#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

// Gives the scripted draws in order and records every range asked for.
// Running out of script or a draw outside the range asked is a test fault.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> draws, std::shared_ptr<std::vector<int>> asked = {})
        : draws_(draws.begin(), draws.end()), asked_(std::move(asked))
    {
    }
    int Next(int n) override
    {
        if (asked_)
            asked_->push_back(n);
        if (draws_.empty())
            throw std::logic_error("scripted draws exhausted");
        const int v = draws_.front();
        draws_.pop_front();
        if (v < 0 || v >= n)
            throw std::logic_error("scripted draw " + std::to_string(v) + " outside 0.." + std::to_string(n - 1));
        return v;
    }

private:
    std::deque<int> draws_;
    std::shared_ptr<std::vector<int>> asked_;
};

class QuizStateProbe {
public:
    explicit QuizStateProbe(TfmContolesto& form) : f(form) {}
    int& PrimoOperando() { return f.PrimoOperando; }
    int& SecondoOperando() { return f.SecondoOperando; }
    int& Risultato() { return f.Risultato; }
    int& Posizione() { return f.Posizione; }
    int& Alternativa1() { return f.Alternativa1; }
    int& Alternativa2() { return f.Alternativa2; }
    int& Alternativa3() { return f.Alternativa3; }
    int& Esatte() { return f.Esatte; }
    int& Resto() { return f.Resto; }
    int& Errate() { return f.Errate; }
    double& Rapporto() { return f.Rapporto; }

private:
    TfmContolesto& f;
};

struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    int buttonCount;
    bool okButton;
    bool applicationModal;
    bool mainWindowVisible;
};

// The one application object of a test process. Every error box is recorded
// and closed by its OK button.
inline TApplication& TestApplication()
{
    static int argc = 1;
    static char name[] = "contolesto";
    static char* argv[] = {name, nullptr};
    static TApplication app(argc, argv);
    return app;
}

class BoxRecorder {
public:
    BoxRecorder()
    {
        TestApplication().MessageBoxHook = [this](QMessageBox& box) {
            const bool mainShown = Application->MainForm() && Application->MainForm()->isVisible();
            boxes.push_back({box.windowTitle(), box.text(), box.icon(),
                             static_cast<int>(box.buttons().size()),
                             box.button(QMessageBox::Ok) != nullptr,
                             box.windowModality() == Qt::ApplicationModal, mainShown});
            if (auto* ok = box.button(QMessageBox::Ok))
                ok->click();
        };
    }
    ~BoxRecorder() { TestApplication().MessageBoxHook = nullptr; }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<ShownBox> boxes;
};

// A fresh form whose set-up draws from the script (or from a fixed seed when
// the script is empty), created as the application creates its main form.
struct ScriptedForm {
    explicit ScriptedForm(std::vector<int> draws)
    {
        previous = SetRandomSource(std::make_unique<ScriptedRandom>(std::move(draws)));
        form = std::make_unique<TfmContolesto>();
        form->DoCreate();
    }
    ~ScriptedForm() { SetRandomSource(std::move(previous)); }
    ScriptedForm(const ScriptedForm&) = delete;
    ScriptedForm& operator=(const ScriptedForm&) = delete;

    void Script(std::vector<int> draws) { SetRandomSource(std::make_unique<ScriptedRandom>(std::move(draws))); }
    QuizStateProbe State() { return QuizStateProbe(*form); }
    TfmContolesto* operator->() { return form.get(); }

    std::unique_ptr<RandomSource> previous;
    std::unique_ptr<TfmContolesto> form;
};
