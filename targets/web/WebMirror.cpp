// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebMirror.h"

#include "MirrorTree.h"

#include <QAccessible>
#include <QAccessibleBridge>
#include <QAccessibleBridgePlugin>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QtPlugin>

#include <emscripten.h>
#include <emscripten/bind.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// The page's half (WebMirror.js, linked into the program's script) takes
// the kinds and the trees (MirrorTree.h); before it is there, nothing is
// lost but a view of no window.
// clang-format off
EM_JS(void, contolesto_mirror_start, (const char* kinds), {
    const mirror = Module["contolestoMirror"];
    if (mirror)
        mirror.start(UTF8ToString(kinds));
});
EM_JS(void, contolesto_mirror_update, (const char* json), {
    const mirror = Module["contolestoMirror"];
    if (mirror)
        mirror.update(UTF8ToString(json));
});
// clang-format on

namespace {

// What a control becomes in the page. None: only its children become
// something (a window's client area, a scroll area, a button box).
std::optional<TMirrorKind> KindOf(QAccessibleInterface* iface)
{
    switch (iface->role()) {
    case QAccessible::EditableText:
        return iface->state().multiLine ? TMirrorKind::Memo : TMirrorKind::Edit;
    case QAccessible::RadioButton:
        return TMirrorKind::Radio;
    case QAccessible::PushButton:
        return TMirrorKind::Button;
    case QAccessible::StaticText:
        return TMirrorKind::Text;
    case QAccessible::Border:
    case QAccessible::Grouping:
        return TMirrorKind::Group;
    default:
        return std::nullopt;
    }
}

struct TNode {
    QAccessibleInterface* Iface;
    TMirrorKind Kind;
    std::vector<TNode> Children;
};

// The controls under iface that the page shows, in the toolkit's order
// (which is the stacking order, bottom to top).
void Collect(QAccessibleInterface* iface, std::vector<TNode>& into)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || !child->isValid() || child->state().invisible)
            continue;
        // A notification is heard, not shown; a text that says nothing is
        // not there for a screen reader.
        const std::optional<TMirrorKind> kind = KindOf(child);
        if (child->role() == QAccessible::Notification
            || (kind == TMirrorKind::Text && child->text(QAccessible::Name).isEmpty()))
            continue;
        if (!kind) {
            Collect(child, into);
            continue;
        }
        TNode node{child, *kind, {}};
        if (kind == TMirrorKind::Group)
            Collect(child, node.Children);
        into.push_back(std::move(node));
    }
}

// The radio buttons that lie in a frame are its set, as the eye takes them
// (the toolkit makes them the frame's siblings); a frame that holds nothing
// is a line drawn round nothing.
void GroupInFrames(std::vector<TNode>& nodes)
{
    const auto inFrame = [&nodes](const TNode& radio) -> TNode* {
        for (TNode& frame : nodes)
            if (frame.Kind == TMirrorKind::Group && frame.Iface->rect().contains(radio.Iface->rect()))
                return &frame;
        return nullptr;
    };
    std::vector<TNode*> frameOf;
    for (const TNode& node : nodes)
        frameOf.push_back(node.Kind == TMirrorKind::Radio ? inFrame(node) : nullptr);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (frameOf[i])
            frameOf[i]->Children.push_back(nodes[i]);
    std::vector<TNode> kept;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (!frameOf[i] && !(nodes[i].Kind == TMirrorKind::Group && nodes[i].Children.empty()))
            kept.push_back(nodes[i]);
    nodes = std::move(kept);
}

QJsonArray Rect(const QRect& r, const QPoint& origin)
{
    return {r.x() - origin.x(), r.y() - origin.y(), r.width(), r.height()};
}

// A node of the tree (MirrorTree.h).
QJsonObject Json(const TNode& node, const QPoint& origin)
{
    QAccessibleInterface* iface = node.Iface;
    const QAccessible::State state = iface->state();
    QJsonObject o{
        {QStringLiteral("id"), static_cast<double>(QAccessible::uniqueId(iface))},
        {QStringLiteral("kind"), QString::fromLatin1(MirrorKindName(node.Kind))},
        {QStringLiteral("name"), iface->text(QAccessible::Name)},
        {QStringLiteral("description"), iface->text(QAccessible::Description)},
        {QStringLiteral("rect"), Rect(iface->rect(), origin)},
    };
    if (state.focused)
        o[QStringLiteral("focused")] = true;
    if (state.disabled)
        o[QStringLiteral("disabled")] = true;
    if (node.Kind == TMirrorKind::Radio)
        o[QStringLiteral("checked")] = static_cast<bool>(state.checked);
    if (QAccessibleTextInterface* text = iface->textInterface()) {
        o[QStringLiteral("value")] = text->text(0, text->characterCount());
        o[QStringLiteral("readOnly")] = static_cast<bool>(state.readOnly);
        int start = text->cursorPosition();
        int end = start;
        if (text->selectionCount() > 0)
            text->selection(0, &start, &end);
        o[QStringLiteral("selection")] = QJsonArray{start, end};
    }
    if (!node.Children.empty()) {
        QJsonArray children;
        for (const TNode& child : node.Children)
            children.append(Json(child, origin));
        o[QStringLiteral("children")] = children;
    }
    return o;
}

// The visible windows, each with its controls; the main window first, a
// modal box over it after.
QJsonArray Windows()
{
    QJsonArray windows;
    QList<QWidget*> tops = QApplication::topLevelWidgets();
    std::stable_sort(tops.begin(), tops.end(), [](QWidget* a, QWidget* b) { return !a->isModal() && b->isModal(); });
    for (QWidget* window : tops) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
        if (!window->isVisible() || !iface || !iface->isValid())
            continue;
        const QPoint origin = window->screen()->geometry().topLeft();
        std::vector<TNode> controls;
        Collect(iface, controls);
        GroupInFrames(controls);
        const QAccessible::Role role = iface->role();
        const bool dialog = role == QAccessible::Dialog || role == QAccessible::AlertMessage;
        QJsonObject o{
            {QStringLiteral("id"), static_cast<double>(QAccessible::uniqueId(iface))},
            {QStringLiteral("kind"),
             QString::fromLatin1(MirrorKindName(dialog ? TMirrorKind::Dialog : TMirrorKind::Window))},
            {QStringLiteral("name"), iface->text(QAccessible::Name)},
            {QStringLiteral("rect"), Rect(iface->rect(), origin)},
            {QStringLiteral("modal"), window->isModal()},
        };
        QJsonArray children;
        for (const TNode& control : controls)
            children.append(Json(control, origin));
        o[QStringLiteral("children")] = children;
        windows.append(o);
    }
    return windows;
}

// Follows what the program tells Qt's accessibility and sends the page the
// whole tree once the event that changed it is over; a notification shown
// meanwhile goes with it, to be said.
class TMirror {
public:
    void Start() { started_ = true; }

    void Hear(QAccessibleEvent* event)
    {
        if (event->type() == QAccessible::ObjectShow) {
            QAccessibleInterface* iface = event->accessibleInterface();
            if (iface && iface->role() == QAccessible::Notification)
                announcement_ = iface->text(QAccessible::Name);
        }
        Schedule();
    }

    // The page is sent the tree once what is queued now has been done,
    // even if nothing changed, as the program's answer to a move of the
    // page's focus: the page's focus then goes where the program's is.
    void Answer()
    {
        answer_ = true;
        Schedule();
    }

private:
    void Schedule()
    {
        if (!started_ || scheduled_ || !qApp)
            return;
        scheduled_ = true;
        QTimer::singleShot(0, qApp, [this] { Send(); });
    }

    void Send()
    {
        scheduled_ = false;
        QJsonObject tree{{QStringLiteral("windows"), Windows()}};
        const QByteArray json = QJsonDocument(tree).toJson(QJsonDocument::Compact);
        if (json == sent_ && announcement_.isEmpty() && !answer_)
            return;
        sent_ = json;
        if (announcement_.isEmpty() && !answer_) {
            contolesto_mirror_update(json.constData());
            return;
        }
        if (!announcement_.isEmpty())
            tree[QStringLiteral("announce")] = announcement_;
        if (answer_)
            tree[QStringLiteral("answer")] = true;
        announcement_.clear();
        answer_ = false;
        contolesto_mirror_update(QJsonDocument(tree).toJson(QJsonDocument::Compact).constData());
    }

    bool started_ = false;
    bool scheduled_ = false;
    bool answer_ = false;
    QString announcement_;
    QByteArray sent_;
};

TMirror& Mirror()
{
    static TMirror mirror;
    return mirror;
}

class TBridge : public QAccessibleBridge {
public:
    void setRootObject(QAccessibleInterface* /*object*/) override {}
    void notifyAccessibilityUpdate(QAccessibleEvent* event) override { Mirror().Hear(event); }
};

// What the page asks of the program, as a screen reader asks it of the controls'
// accessible interfaces on the desktop: the focus given to a control, and a
// box's text written whole (a tablet's on-screen keyboard, a screen reader's
// editing); and where the focus is, once a press has been dealt with.
void FocusFromPage(double id)
{
    QAccessibleInterface* iface = QAccessible::accessibleInterface(static_cast<QAccessible::Id>(id));
    if (!iface || !iface->actionInterface())
        return;
    iface->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    Mirror().Answer();
}

void AnswerPage()
{
    Mirror().Answer();
}

void TextFromPage(double id, const std::string& text)
{
    QAccessibleInterface* iface = QAccessible::accessibleInterface(static_cast<QAccessible::Id>(id));
    if (!iface || !iface->editableTextInterface() || !iface->textInterface())
        return;
    iface->editableTextInterface()->replaceText(0, iface->textInterface()->characterCount(),
                                                QString::fromStdString(text));
}

} // namespace

// Qt finds its accessibility bridges as plug-ins; this one is built in.
class TWebMirrorPlugin : public QAccessibleBridgePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "WebMirror.json")
public:
    QAccessibleBridge* create(const QString& /*key*/) override { return new TBridge; }
};

Q_IMPORT_PLUGIN(TWebMirrorPlugin)

EMSCRIPTEN_BINDINGS(contolesto_mirror)
{
    emscripten::function("contolestoMirrorFocus", &FocusFromPage);
    emscripten::function("contolestoMirrorText", &TextFromPage);
    emscripten::function("contolestoMirrorAnswer", &AnswerPage);
}

namespace WebMirror {

void Start()
{
    // The page's layer over the canvas before the canvas is shown (or
    // focused): a screen reader is to meet the mirror's elements, not the canvas.
    contolesto_mirror_start(MirrorKindsJson().c_str());
    Mirror().Start();
}

} // namespace WebMirror

#include "WebMirror.moc"
