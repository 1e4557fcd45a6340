// The calculator's Qt window: regions, groups and controls at their design places, and the
// binding of every widget to its control model.
#include "qt/CalcWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShortcutEvent>
#include <QStatusTipEvent>
#include <QSvgRenderer>
#include <algorithm>
#include <iterator>
#include <optional>

#include "qt/NumericSpinEdit.h"
#include "qt/StatusMessage.h"
#include "qt/WindowLook.h"
#include "window/DesignLayout.h"
#include "window/DesignTheme.h"
#include "window/MenuDesign.h"

// The pictures live in a static library: their resource must be pulled in explicitly.
static void InitPictures() { Q_INIT_RESOURCE(icons); }

namespace zentrovia {

namespace {

QColor ToQColor(TColor c) {
    return QColor(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>(c & 0xFF));
}

TColor FromQColor(const QColor& c) {
    return (static_cast<TColor>(c.red()) << 16) | (static_cast<TColor>(c.green()) << 8) |
           static_cast<TColor>(c.blue());
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A control's place in its parent, from the design table both windows share.
TDesignRect Designed(const std::string& name) {
    const TDesignPlace* place = FindDesignPlace(name);
    return place != nullptr ? place->rect : TDesignRect{};
}

// A place given in its design parent, moved into that parent's parent.
TDesignRect Within(TDesignRect parent, TDesignRect r) {
    r.left += parent.left;
    r.top += parent.top;
    return r;
}

// The desktop's colours: the application's palette, which follows the desktop's colour scheme.
TDesktopPalette DesktopPalette() {
    const QPalette app = QApplication::palette();
    return {FromQColor(app.color(QPalette::Window)), FromQColor(app.color(QPalette::WindowText)), false};
}

}  // namespace

bool AppEventFilter::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn && watched->isWidgetType()) {
        // The focus lands on a spin box's text field: the control is the nearest named widget.
        for (QObject* o = watched; o != nullptr && o != window_; o = o->parent()) {
            if (TControlModel* m = form_.FindControl(o->objectName().toStdString())) {
                form_.ControlFocused(m);
                break;
            }
        }
        return false;
    }
    if ((e->type() != QEvent::KeyPress && e->type() != QEvent::MouseButtonPress) || !watched->isWidgetType())
        return false;
    form_.UserActed();
    if (e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // Shift+F10 is the menu key of keyboards without one.
        const bool menuKey = (key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier) ||
                             (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        if (menuKey && QApplication::activePopupWidget() == nullptr) return window_->OpenMenuOfFocus();
    }
    return false;
}

int CalcWindow::DesktopFontDpi() {
    // The desktop's own font (its theme's), which the program's font replaces for its widgets.
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const double points = desktop.pointSizeF() > 0 ? desktop.pointSizeF() : desktop.pixelSize() * 72.0 / 96;
    return DesignDpiForFont(points);
}

QFont CalcWindow::DesignFont() {
    QFont font;
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
        font = QFont(QStringLiteral("Tahoma"));
    } else {
        // The desktop's sans serif is wider than Tahoma at the same pixel size; semi-condensed it
        // fits the design's fields (a coordinate text in its 92-pixel edit).
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setStyleHint(QFont::SansSerif);
        font.setStretch(QFont::SemiCondensed);
    }
    // 8 points at 96 dots per inch, enlarged for a larger desktop font; Qt scales logical pixels
    // on high-DPI screens.
    font.setPixelSize(ScaleDesignPixels(11, DesktopFontDpi()));
    return font;
}

namespace {
// Renders a picture drawn as SVG at the sizes a desktop asks for (without the SVG icon plugin).
QIcon SvgIcon(const QString& path, std::initializer_list<int> sizes) {
    QSvgRenderer renderer(path);
    QIcon icon;
    for (int size : sizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
}  // namespace

QIcon CalcWindow::Picture(int index) {
    static const char* const files[] = {":/icons/exit.svg", ":/icons/unused.svg", ":/icons/bing.svg",
                                        ":/icons/google.svg", ":/icons/osm.svg"};
    if (index < 0 || index >= static_cast<int>(std::size(files))) return QIcon();
    return SvgIcon(QString::fromLatin1(files[index]), {16, 32});  // 32 for screens scaled by two
}

CalcWindow::CalcWindow(TfoCalc& form, QtDesktop& desktop)
    : QWidget(nullptr), form_(form), desktop_(desktop), dpi_(DesktopFontDpi()) {
    InitPictures();
    setObjectName(QStringLiteral("foCalc"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(ScaleDesignPixels(kClientWidth + 2 * kInnerBorder, dpi_),
                 ScaleDesignPixels(kClientHeight + 2 * kInnerBorder, dpi_));
    setFont(DesignFont());
    desktop_.SetLayoutDpi(dpi_);
    // Rendered from zentrovia.svg ahead of time: drawing the SVG here loaded the SVG module at
    // every start only for this icon.
    QIcon icon;
    for (int size : {16, 32, 48, 64}) icon.addFile(QStringLiteral(":/icons/zentrovia-%1.png").arg(size));
    setWindowIcon(icon);
    desktop_.SetWindow(this);
    widgets_.insert(objectName(), this);
    Bind(form_.foCalc, this);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("clientArea"));
    SetScaledGeometry(client_, {kInnerBorder, kInnerBorder, kClientWidth, kClientHeight});

    BuildRegions();
    BuildMenus();
    FitMenuBar();
    SetTabOrder();
    // Every key and click, wherever it lands (an edit, a menu), ends a message held in the status
    // bar; the application sees them before the widget that acts on them.
    appEvents_ = new AppEventFilter(form_, this);
    appEvents_->setParent(this);
    qApp->installEventFilter(appEvents_);
}

CalcWindow::~CalcWindow() {
    qApp->removeEventFilter(appEvents_);
    for (TControlModel* m : form_.AllControls()) m->Observer = nullptr;
    desktop_.SetWindow(nullptr);
}

void CalcWindow::Start() {
    form_.Create();
    // Every control in the desktop's colours as the window opens: a control whose model never
    // changes colour (the Direct group's edits) is otherwise coloured only by a palette change.
    RecolorAll();
    // Selected, as tabbing in selects it: the first digit typed replaces the number shown.
    QWidget* start = widgets_.value(Q(form_.StartFocus().Name()));
    start->setFocus(Qt::OtherFocusReason);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(start)) spin->selectAll();
}

QWidget* CalcWindow::Place(QWidget* w, TControlModel& m) {
    if (qobject_cast<QGroupBox*>(w) != nullptr) {
        // One style for every group: each style instance would set up a base style of its own.
        // It is made after the client area, so it outlives the groups when the window goes.
        if (groupBoxStyle_ == nullptr) {
            groupBoxStyle_ = new ClassicGroupBoxStyle;
            groupBoxStyle_->setParent(this);
        }
        w->setStyle(groupBoxStyle_);
    }
    w->setObjectName(Q(m.Name()));
    if (DesignFontOf(m.Name()) == TDesignFont::Bold) {
        QFont bold = w->font();
        bold.setBold(true);
        w->setFont(bold);
    }
    TDesignRect r = Designed(m.Name());
    if (m.Kind() == TControlKind::SpinEdit && m.Width() > 0) r.width = m.Width();
    SetScaledGeometry(w, r);
    widgets_.insert(w->objectName(), w);
    Bind(m, w);
    return w;
}

void CalcWindow::BuildRegions() {
    // Top bar: the legal notice centred behind the menu bar and the format button.
    auto* pnTop = new FocusLabel(client_);
    Place(pnTop, form_.pnTop);
    pnTop->setAlignment(Qt::AlignCenter);
    pnTop->setFocusPolicy(Qt::TabFocus);
    // A menu bar sizes itself to its parent: give it a host of the design's size. The host and
    // the format button lie over the legal notice but are not its children: a screen reader
    // would present a caption that holds the menus.
    auto* menuHost = new QWidget(client_);
    SetScaledGeometry(menuHost, Within(Designed("pnTop"), Designed("tbMain")));
    auto* hostLayout = new QHBoxLayout(menuHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    menuBar_ = new FocusMenuBar(menuHost);
    hostLayout->addWidget(menuBar_);
    menuBar_->setObjectName(QStringLiteral("tbMain"));
    widgets_.insert(menuBar_->objectName(), menuBar_);
    Bind(form_.tbMain, menuBar_);
    menuBar_->setNativeMenuBar(false);
    menuBar_->setFocusPolicy(Qt::StrongFocus);
    auto* compact = new CompactMenuBarStyle;
    compact->setParent(menuBar_);  // the style lives as long as the menu bar
    menuBar_->setStyle(compact);
    SetScaledGeometry(Place(new QPushButton(client_), form_.btFormat),
                      Within(Designed("pnTop"), Designed("btFormat")));

    auto* panel1 = new QWidget(client_);
    panel1->setObjectName(QStringLiteral("Panel1"));
    SetDesignedGeometry(panel1);
    for (const TPositionGroupView& view : PositionGroupViews(form_)) {
        auto* box = new QGroupBox(panel1);
        Place(box, view.group);
        BuildPositionGroup(box, view);
    }

    BuildResultGroups();

    auto* status = new QWidget(client_);
    status->setObjectName(QStringLiteral("pnStatus"));
    SetDesignedGeometry(status);
    for (TControlModel* panel : {&form_.pnModel, &form_.pnDate, &form_.pnHint}) {
        auto* label = panel->IsStatusMessage ? new StatusMessageLabel(status) : new QLabel(status);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setIndent(2);
        Place(label, *panel);
    }
    widgets_.value(QStringLiteral("pnHint"))->installEventFilter(this);
}

void CalcWindow::BuildPositionGroup(QGroupBox* box, const TPositionGroupView& view) {
    for (TControlModel* label : view.Labels()) Place(new QLabel(box), *label);
    for (TSpinEditModel* model : view.Edits()) {
        auto* spin = new NumericSpinEdit(*model, box);
        Place(spin, *model);
        spin->SetPasteHandler([this, model] { return form_.PasteInEdit(model); });
        spin->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(spin, &QWidget::customContextMenuRequested, this,
                [this, spin](const QPoint& pos) { ShowEditMenu(spin, pos); });
    }
    for (TControlModel* b : view.HemisphereButtons()) Place(new QPushButton(box), *b);
    box->installEventFilter(this);  // the pointer entering and leaving: the locator in the hint
    BindGroupMenu(box);
}

void CalcWindow::BindGroupMenu(QGroupBox* box) {
    if (GroupMenuOf(box->objectName().toStdString()) == nullptr) {
        box->setContextMenuPolicy(Qt::PreventContextMenu);
        return;
    }
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this,
            [this, box](const QPoint& pos) { ShowGroupMenu(box, box, pos); });
}

void CalcWindow::BuildResultGroups() {
    TfoCalc& f = form_;
    auto* pnBot = new QWidget(client_);
    pnBot->setObjectName(QStringLiteral("pnBot"));
    SetDesignedGeometry(pnBot);

    auto* g3 = new QGroupBox(pnBot);
    Place(g3, f.g3);
    BindGroupMenu(g3);
    g3->installEventFilter(this);
    for (TControlModel* label : {&f.Label5, &f.Label6, &f.Label10}) Place(new QLabel(g3), *label);
    for (TControlModel* e : {&f.dFAZ, &f.dBAZ, &f.eDIST}) {
        auto* edit = new QLineEdit(g3);
        edit->setReadOnly(true);
        edit->setFrame(false);
        Place(edit, *e);
    }
    for (TControlModel* b : {&f.btGEORes, &f.btSI, &f.btCopyRes}) Place(new QPushButton(g3), *b);

    auto* gb = new QGroupBox(pnBot);
    Place(gb, f.gbDirect);
    gb->installEventFilter(this);
    for (TControlModel* label : {&f.lbBrg, &f.Label3}) Place(new QLabel(gb), *label);
    for (TSpinEditModel* m : {&f.nTrack, &f.nDistDirect}) Place(new NumericSpinEdit(*m, gb), *m);
    for (TControlModel* b : {&f.btGEO, &f.btDNM}) Place(new QPushButton(gb), *b);
    for (TControlModel* e : {&f.ePXLat, &f.ePXLon}) {
        auto* edit = new QLineEdit(gb);
        edit->setReadOnly(true);
        edit->setFrame(false);
        Place(edit, *e);
    }
    Place(new QPushButton(gb), f.btCopyPsn);
    BindGroupMenu(gb);
}

bool CalcWindow::ShowGroupMenu(QWidget* group, QWidget* over, const QPoint& pos) {
    const TGroupMenu* groupMenu = GroupMenuOf(group->objectName().toStdString());
    QMenu* menu = groupMenu != nullptr ? menus_.value(QString::fromLatin1(groupMenu->popup)) : nullptr;
    if (menu == nullptr) return false;
    menu->popup(over->mapToGlobal(pos));
    return true;
}

void CalcWindow::ShowEditMenu(NumericSpinEdit* spin, const QPoint& pos) {
    const std::string group = spin->parentWidget()->objectName().toStdString();
    const char* groupPopup = EditMenuPopup(group);
    if (groupPopup == nullptr) return;  // the edit's own menu, Qt's
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("puEdit"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(font());
    LoadPictures();
    QLineEdit* line = spin->Editor();
    TEditState state;
    state.readOnly = line->isReadOnly();
    state.canUndo = line->isUndoAvailable();
    state.hasSelection = line->hasSelectedText();
    state.hasText = !line->text().isEmpty();
    state.clipboardHasText = [] { return !QGuiApplication::clipboard()->text().isEmpty(); };
    // The platform's keys for the edit's own commands, shown beside the items; the edit itself
    // handles the keys.
    static const QKeySequence::StandardKey kKeys[] = {QKeySequence::Undo, QKeySequence::Cut,
                                                      QKeySequence::Copy, QKeySequence::SelectAll,
                                                      QKeySequence::Paste};
    for (const TEditMenuEntry& e : EditMenu(form_, group, state)) {
        if (e.kind == TEditMenuEntry::Kind::Separator) {
            menu->addSeparator();
            continue;
        }
        if (e.kind == TEditMenuEntry::Kind::GroupRow) {
            const QString name = QString::fromLatin1(e.row->name);
            if (e.row->kind == TMenuRowKind::Item) menu->addAction(actions_.value(name));
            if (e.row->kind == TMenuRowKind::SubMenu) menu->addAction(menus_.value(name)->menuAction());
            if (e.row->kind == TMenuRowKind::Separator) menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(Q(e.caption), this,
                                     [this, spin, command = e.command] { RunEditCommand(spin, command); });
        a->setShortcut(QKeySequence(kKeys[static_cast<int>(e.command)]));
        a->setShortcutContext(Qt::WidgetShortcut);
        a->setEnabled(e.enabled);
        if (const TControlModel* hintOf = e.hintOf) {
            a->setStatusTip(Q(hintOf->Hint()));
            connect(a, &QAction::hovered, this, [this, hintOf] { form_.ShowAppHint(hintOf->Hint()); });
        }
    }
    TControlModel* popup = form_.FindControl(groupPopup);
    connect(menu, &QMenu::aboutToShow, this, [popup] { popup->Popup(); });
    menu->popup(spin->mapToGlobal(pos));
}

void CalcWindow::RunEditCommand(NumericSpinEdit* spin, TEditCommand command) {
    QLineEdit* line = spin->Editor();
    switch (command) {
        case TEditCommand::Undo:
            line->undo();
            break;
        case TEditCommand::Cut:
            line->cut();
            break;
        case TEditCommand::Copy:
            line->copy();
            break;
        case TEditCommand::SelectAll:
            line->selectAll();
            break;
        case TEditCommand::Paste:
            // As Ctrl+V: a position fills the group, a plain number goes into the edit.
            if (!form_.PasteInEdit(&spin->Model())) spin->PasteNumber();
            break;
    }
}

bool CalcWindow::OpenMenuOfFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != this) return false;
    NumericSpinEdit* spin = nullptr;
    for (QWidget* w = focus; w != nullptr && spin == nullptr; w = w->parentWidget())
        spin = qobject_cast<NumericSpinEdit*>(w);
    const QPoint at = (spin != nullptr ? static_cast<QWidget*>(spin) : focus)->rect().center();
    if (spin != nullptr && EditMenuPopup(spin->parentWidget()->objectName().toStdString()) != nullptr) {
        ShowEditMenu(spin, at);
        return true;
    }
    for (const TGroupMenu& g : GroupMenus()) {
        QWidget* box = widgets_.value(QString::fromLatin1(g.group));
        if (box != nullptr && box->isAncestorOf(focus)) return ShowGroupMenu(box, focus, at);
    }
    return false;
}

void CalcWindow::PressAccessKey(const QKeySequence& key) {
    if (key.isEmpty()) return;
    const int letter = key[0].key();
    if (letter < 0x20 || letter > 0x7E) return;
    const std::optional<TAccessKey> access = AccessKeyFor(form_, static_cast<char>(letter));
    if (!access || access->scope != TAccessScope::Window) return;
    if (QWidget* target = widgets_.value(Q(access->target))) target->setFocus(Qt::ShortcutFocusReason);
}

void CalcWindow::SetTabOrder() {
    static const char* const order[] = {
        "OLatD",       "OLatM", "OLatS",    "btOLat", "OLonD",     "OLonM",     "OLonS",    "btOLon",
        "DLatD",       "DLatM", "DLatS",    "btDLat", "DLonD",     "DLonM",     "DLonS",    "btDLon",
        "dFAZ",        "dBAZ",  "btGEORes", "eDIST",  "btSI",      "btCopyRes", "nTrack",   "btGEO",
        "nDistDirect", "btDNM", "ePXLat",   "ePXLon", "btCopyPsn", "tbMain",    "btFormat", "pnTop"};
    QWidget* previous = nullptr;
    for (const char* name : order) {
        QWidget* w = widgets_.value(QString::fromLatin1(name));
        if (previous != nullptr && w != nullptr) QWidget::setTabOrder(previous, w);
        if (w != nullptr) previous = w;
    }
}

// ---- Binding ----

void CalcWindow::Bind(TControlModel& m, QWidget* w) {
    m.Observer = [this, w](TControlModel& model, TProp p) { Mirror(model, w, p); };
    if (auto* spin = qobject_cast<NumericSpinEdit*>(w)) {
        // The window's own shortcuts win over the edit's key handling.
        std::vector<QKeySequence> keys;
        for (const TControlModel* c : form_.AllControls())
            if (!c->ShortCut.empty()) keys.emplace_back(QString::fromStdString(c->ShortCut));
        spin->SetWindowShortcuts(std::move(keys));
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [&m] { m.Click(); });
    }
    if (m.AutoSize && m.MeasureText) {
        // The label's width follows its text in the window's real font.
        m.MeasureText = [this](const std::string& s) { return desktop_.TextWidth(s); };
    }
    for (TProp p : {TProp::Caption, TProp::Text, TProp::Hint, TProp::Enabled, TProp::Visible, TProp::Color,
                    TProp::Alignment})
        Mirror(m, w, p);
    if (w == this) Mirror(m, w, TProp::Left);
}

// What a screen reader reads: the model's name and description, the status bar's message.
void CalcWindow::MirrorAccessible(TControlModel& m, QWidget* w, TProp p) {
    if (!m.AccessibleName.empty() && (p == TProp::Caption || p == TProp::Accessible))
        w->setAccessibleName(Q(m.SpokenName()));
    if (p == TProp::Hint) w->setAccessibleDescription(Q(m.SpokenDescription()));
    if (auto* status = qobject_cast<StatusMessageLabel*>(w)) {
        if (p == TProp::Caption) status->SetSpokenMessage(Q(m.SpokenCaption()));
        if (p == TProp::Announce) status->Announce();
    }
}

void CalcWindow::Mirror(TControlModel& m, QWidget* w, TProp p) {
    MirrorAccessible(m, w, p);
    if (auto* spin = qobject_cast<NumericSpinEdit*>(w)) {
        MirrorSpin(m, spin, p);
        return;
    }
    switch (p) {
        case TProp::Caption: {
            const QString text = Q(m.Caption());
            if (w == this) {
                setWindowTitle(text);
            } else if (auto* b = qobject_cast<QPushButton*>(w)) {
                b->setText(text);
            } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
                g->setTitle(text);
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                l->setText(text);
                FitLabel(m, l);
                if (auto* status = qobject_cast<StatusMessageLabel*>(l)) status->UpdateWholeText();
            }
            break;
        }
        case TProp::Text:
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                e->setText(Q(m.Text()));
                e->setCursorPosition(0);  // a text longer than the field shows its beginning
            }
            break;
        case TProp::Hint:
            if (w != this) {
                w->setStatusTip(Q(m.Hint()));
                if (m.ShowHint) w->setToolTip(Q(GetShortHint(m.Hint())));
            }
            break;
        case TProp::Enabled:
            w->setEnabled(m.Enabled());
            break;
        case TProp::Visible:
            if (w != this) w->setVisible(m.Visible());
            break;
        case TProp::Left:
        case TProp::Top:
        case TProp::Width:
            if (w == this) {
                if (!syncingPosition_) {
                    syncingPosition_ = true;
                    move(m.Left(), m.Top());
                    syncingPosition_ = false;
                }
            } else if (m.AutoSize) {
                const TDesignRect r = ScaleDesignRect({m.Left(), 0, m.Width(), 0}, dpi_);
                w->setGeometry(r.left, w->y(), r.width, w->height());
            }
            break;
        case TProp::Color:
            ColorChanged(m, w);
            break;
        case TProp::Alignment:
            if (auto* l = qobject_cast<QLabel*>(w);
                l != nullptr && w->objectName() != QLatin1String("pnTop")) {
                l->setAlignment((m.Alignment() == TAlignment::Right    ? Qt::AlignRight
                                 : m.Alignment() == TAlignment::Center ? Qt::AlignHCenter
                                                                       : Qt::AlignLeft) |
                                Qt::AlignVCenter);
            }
            break;
        default:
            break;
    }
}

void CalcWindow::FitMenuBar() {
    // The titles as laid out on a bar wide enough for all of them, in design pixels rounded up;
    // then the bar is given that width, so that none hides behind the overflow button.
    QWidget* host = menuBar_->parentWidget();
    menuBar_->resize(QWIDGETSIZE_MAX / 2, menuBar_->height());
    int titles = 0;
    for (QAction* a : menuBar_->actions())
        if (a->isVisible()) titles = std::max(titles, menuBar_->actionGeometry(a).right() + 1);
    SetScaledGeometry(host, Within(Designed("pnTop"), FittedMenuBarRect((titles * 96 + dpi_ - 1) / dpi_)));
    menuBar_->resize(host->size());
}

void CalcWindow::FitLabel(TControlModel& m, QLabel* l) {
    if (!LabelFitsCaption(m)) return;
    // The caption's width as drawn, in design pixels (rounded up: never a pixel short).
    const int drawn = l->fontMetrics().horizontalAdvance(l->text());
    SetScaledGeometry(l, FittedLabelRect(Designed(m.Name()), (drawn * 96 + dpi_ - 1) / dpi_));
}

void CalcWindow::MirrorSpin(TControlModel& m, NumericSpinEdit* spin, TProp p) {
    if (p != TProp::Width || m.Width() <= 0) {
        spin->Mirror(p);
        return;
    }
    // The edit's width follows the format, in design pixels enlarged as the window is.
    TDesignRect r = Designed(m.Name());
    r.width = m.Width();
    SetScaledGeometry(spin, r);
}

void CalcWindow::ColorChanged(TControlModel& m, QWidget* w) {
    // A group's new fill changes what its labels' colours must read on.
    if (m.Kind() == TControlKind::Group) {
        RecolorAll();
    } else {
        MirrorColor(m, w);
    }
}

void CalcWindow::SetScaledGeometry(QWidget* w, TDesignRect designed) const {
    const TDesignRect r = ScaleDesignRect(designed, dpi_);
    w->setGeometry(r.left, r.top, r.width, r.height);
}

void CalcWindow::SetDesignedGeometry(QWidget* region) const {
    SetScaledGeometry(region, Designed(region->objectName().toStdString()));
}

void CalcWindow::MirrorColor(TControlModel& m, QWidget* w) {
    const TDesktopPalette desktop = DesktopPalette();
    const TColor frame = DrawnFrameColor(desktop);
    if (auto* spin = qobject_cast<NumericSpinEdit*>(w))
        spin->SetBorderColor(frame == kParentColor ? QColor() : ToQColor(frame));
    auto* framed = qobject_cast<QFrame*>(w);
    const bool group = qobject_cast<QGroupBox*>(w) != nullptr;
    if (group || (framed != nullptr && framed->frameShape() != QFrame::NoFrame)) {
        // Etched and sunken frames (groups, status panels) are drawn in the palette's light and
        // dark shades of the face.
        QPalette pal = w->palette();
        const QPalette app = QApplication::palette();
        for (QPalette::ColorGroup cg : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (QPalette::ColorRole role :
                 {QPalette::Light, QPalette::Dark, QPalette::Mid, QPalette::Shadow})
                pal.setColor(cg, role, frame == kParentColor ? app.color(cg, role) : ToQColor(frame));
        w->setPalette(pal);
    }
    if (group) {
        // Groups carry meaning by their background (light green: magnetic bearings).
        w->setAutoFillBackground(m.Color() != kParentColor);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, ToQColor(DrawnFill(m.Color(), desktop)));
        w->setPalette(pal);
    } else if (m.Color() != kParentColor) {
        // The colour of a live control only: a disabled one keeps the style's greyed text, so that
        // it does not look as if it could be clicked. The colour reads on what lies behind the
        // text: a button's face, or the fill of the group the label is in.
        QPalette pal = w->palette();
        const bool button = qobject_cast<QPushButton*>(w) != nullptr;
        if (button && buttonFaces_.empty()) buttonFaces_ = ButtonFaceColors();
        const TControlModel* group = form_.FindControl(std::string(DesignGroupOf(m.Name())));
        const TColor fill = DrawnFill(group != nullptr ? group->Color() : kParentColor, desktop);
        const QColor drawn = ToQColor(button ? DrawnTextColor(m.Color(), buttonFaces_, desktop)
                                             : DrawnTextColor(m.Color(), fill, desktop));
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            pal.setColor(group, button ? QPalette::ButtonText : QPalette::WindowText, drawn);
        w->setPalette(pal);
    }
}

std::vector<TColor> CalcWindow::ButtonFaceColors() const {
    // The style's button face as it draws it (some shade it, lighter than the palette's button
    // colour): a button without a caption, drawn off screen, inside its bevel.
    QPushButton probe;
    probe.setFont(font());
    probe.setPalette(QApplication::palette());
    probe.resize(ScaleDesignPixels(38, dpi_), ScaleDesignPixels(21, dpi_));
    QImage face(probe.size(), QImage::Format_RGB32);
    face.fill(QApplication::palette().color(QPalette::Window));
    probe.render(&face);
    std::vector<TColor> colors;
    const int inset = ScaleDesignPixels(3, dpi_);
    for (int y = inset; y < face.height() - inset; ++y)
        for (int x = inset; x < face.width() - inset; ++x)
            if (const TColor c = FromQColor(face.pixelColor(x, y));
                std::find(colors.begin(), colors.end(), c) == colors.end())
                colors.push_back(c);
    return colors;
}

namespace {

// Gives `w` the disabled text colour `disabled` (kParentColor: what it inherits), changing its
// palette only where it differs, so the palette change it causes settles at once.
void SetDisabledText(QWidget* w, TColor disabled) {
    if (disabled == kParentColor) {
        if (w->testAttribute(Qt::WA_SetPalette)) w->setPalette(QPalette());
        return;
    }
    QPalette pal = w->palette();
    bool changed = false;
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        if (pal.color(QPalette::Disabled, role) == ToQColor(disabled)) continue;
        pal.setColor(QPalette::Disabled, role, ToQColor(disabled));
        changed = true;
    }
    if (changed) w->setPalette(pal);
}

}  // namespace

void CalcWindow::RecolorAll() {
    buttonFaces_.clear();
    // Disabled text the scheme fades into a high-contrast face is brought up to read: on the
    // window, whose controls inherit it, and on the menus, which are windows of their own.
    const QPalette app = QApplication::palette();
    const TColor disabled = DrawnDisabledTextColor(
        FromQColor(app.color(QPalette::Disabled, QPalette::WindowText)), DesktopPalette());
    SetDisabledText(this, disabled);
    for (QMenu* menu : findChildren<QMenu*>()) SetDisabledText(menu, disabled);
    // Groups first: the colours of the labels in them depend on their fills.
    for (bool groups : {true, false})
        for (TControlModel* m : form_.AllControls())
            if (QWidget* w = widgets_.value(Q(m->Name()));
                w != nullptr && (m->Kind() == TControlKind::Group) == groups)
                MirrorColor(*m, w);
}

// ---- Events ----

bool CalcWindow::event(QEvent* e) {
    // The desktop's colour scheme changed while running (light to dark, or back): the window's
    // palette, never set by the window itself, follows the application's.
    if (e->type() == QEvent::PaletteChange) RecolorAll();
    if (e->type() == QEvent::StatusTip) {
        form_.ShowAppHint(static_cast<QStatusTipEvent*>(e)->tip().toStdString());
        return true;
    }
    return QWidget::event(e);
}

bool CalcWindow::eventFilter(QObject* watched, QEvent* e) {
    // A group box grabs the letter its title underlines; where the focus goes is the core's.
    if (e->type() == QEvent::Shortcut && qobject_cast<QGroupBox*>(watched) != nullptr) {
        PressAccessKey(static_cast<QShortcutEvent*>(e)->key());
        return true;
    }
    if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
        for (const TPositionGroupView& view : PositionGroupViews(form_)) {
            if (watched != widgets_.value(Q(view.group.Name()))) continue;
            e->type() == QEvent::Enter ? form_.PositionGroupEnter(&view.group)
                                       : form_.PositionGroupLeave(&view.group);
        }
    }
    if (e->type() == QEvent::MouseButtonDblClick && watched == widgets_.value(QStringLiteral("pnHint"))) {
        form_.pnHint.DblClick();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void CalcWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (syncingPosition_) return;
    syncingPosition_ = true;
    form_.foCalc.SetLeft(pos().x());
    form_.foCalc.SetTop(pos().y());
    syncingPosition_ = false;
}

void CalcWindow::closeEvent(QCloseEvent* e) {
    if (!destroyed_) {
        destroyed_ = true;
        form_.foCalc.SetLeft(pos().x());
        form_.foCalc.SetTop(pos().y());
        form_.Destroy();  // saves the settings
    }
    e->accept();
}

}  // namespace zentrovia
