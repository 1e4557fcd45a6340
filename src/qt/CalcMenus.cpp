// The calculator window's menu bar, sub-menus, pop-up menus and actions.
#include <QActionGroup>

#include "qt/CalcWindow.h"

namespace zentrovia {

QMenu* CalcWindow::NewMenu(const QString& title, const QString& name, QWidget* parent) {
    auto* menu = new QMenu(title, parent);
    menu->setObjectName(name);
    menu->setFont(font());
    menus_.insert(name, menu);
    connect(menu, &QMenu::aboutToShow, this, &CalcWindow::LoadPictures);
    return menu;
}

void CalcWindow::LoadPictures() {
    // Drawn when a menu first opens, not at start: the pictures show only in menus, and drawing
    // them loads the SVG module.
    if (picturesLoaded_) return;
    picturesLoaded_ = true;
    for (TControlModel* m : form_.AllControls()) {
        if (m->ImageIndex < 0) continue;
        if (QAction* a = actions_.value(QString::fromStdString(m->Name())))
            a->setIcon(Picture(m->ImageIndex));
    }
}

void CalcWindow::BuildMenus() {
    TfoCalc& f = form_;
    // One QAction per action model; menus show them, shortcuts work anywhere in the window.
    for (TControlModel* m : f.AllControls()) {
        if (m->Kind() != TControlKind::Action && m->Kind() != TControlKind::MenuItem) continue;
        auto* a = new QAction(this);
        a->setObjectName(QString::fromStdString(m->Name()));
        actions_.insert(a->objectName(), a);
        BindAction(*m, a);
    }
    auto action = [this](const char* name) { return actions_.value(QString::fromLatin1(name)); };

    // Radio groups, for the look of their items; the ticks themselves follow the models.
    const std::vector<std::vector<const char*>> radios = {
        {"acDMS", "acDM", "acD"}, {"acNewDirect", "acNewBetween"}, {"acD1", "acD2", "acD3", "acD4", "acD5"}};
    for (const auto& names : radios) {
        auto* group = new QActionGroup(this);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (const char* n : names) group->addAction(action(n));
    }

    QMenu* file = NewMenu(QStringLiteral("&File"), QStringLiteral("mnFile"), menuBar_);
    file->addAction(action("acExit"));

    QMenu* view = NewMenu(QStringLiteral("&View"), QStringLiteral("mnView"), menuBar_);
    QMenu* bing = NewMenu(QStringLiteral("&Bing Maps"), QStringLiteral("mnBing"), view);
    bing->addAction(action("acBingShowOrig"));
    bing->addAction(action("acBingShowDest"));
    bing->addSeparator();
    bing->addAction(action("acBingShowCalc"));
    QMenu* google = NewMenu(QStringLiteral("&Google Maps"), QStringLiteral("mnGoogle"), view);
    google->addAction(action("acGMShowOrig"));
    google->addAction(action("acGMShowDest"));
    google->addSeparator();
    google->addAction(action("acGMShowCalc"));
    QMenu* osm = NewMenu(QStringLiteral("&OpenStreetMap"), QStringLiteral("mnOSM"), view);
    osm->addAction(action("acOSMShowOrig"));
    osm->addAction(action("acOSMShowDest"));
    osm->addSeparator();
    osm->addAction(action("acOSMShowCalc"));
    view->addMenu(bing);
    view->addMenu(google);
    view->addMenu(osm);

    QMenu* options = NewMenu(QString::fromStdString(f.TBSubmenuItem3.Caption()),
                             QStringLiteral("TBSubmenuItem3"), menuBar_);
    options->addAction(action("acOnTop"));
    QMenu* format =
        NewMenu(QString::fromStdString(f.tbFormat.Caption()), QStringLiteral("tbFormat"), options);
    format->addAction(action("acDMS"));
    format->addAction(action("acDM"));
    format->addAction(action("acD"));
    QMenu* dekl = NewMenu(QString::fromStdString(f.tbIGRF.Caption()), QStringLiteral("tbIGRF"), options);
    for (const char* n : {"acNo_Dekl", "acUseIGRF", "acUseWMM"}) dekl->addAction(action(n));
    dekl->addSeparator();
    for (const char* n : {"acIGRF12", "acIGRF13", "acIGRF14"}) dekl->addAction(action(n));
    dekl->addSeparator();
    for (const char* n : {"acD1", "acD2", "acD3", "acD4", "acD5"}) dekl->addAction(action(n));
    options->addMenu(format);
    options->addMenu(dekl);
    options->addSeparator();
    options->addAction(action("acNewDirect"));
    options->addAction(action("acNewBetween"));

    menuBar_->addMenu(file);
    menuBar_->addMenu(view);
    menuBar_->addMenu(options);

    // Sub-menus with a hint report it like any item.
    for (auto [menu, model] : {std::pair{format, &f.tbFormat}, std::pair{dekl, &f.tbIGRF}}) {
        menu->menuAction()->setStatusTip(QString::fromStdString(model->Hint()));
        connect(menu->menuAction(), &QAction::hovered, this,
                [this, model = model] { form_.ShowAppHint(model->Hint()); });
    }
    connect(options, &QMenu::aboutToShow, this, [this] { form_.TBSubmenuItem3.Popup(); });
    connect(dekl, &QMenu::aboutToShow, this, [this] { form_.tbIGRF.Popup(); });

    // Pop-up menus of the groups; the Format sub-menu is shared with the Options menu. Each has
    // its own Copy Position As sub-menu over its position's items.
    auto copyAs = [&](int position, const char* name, QMenu* parent) {
        QMenu* menu =
            NewMenu(QString::fromStdString(f.tbCopyAs.Caption()), QString::fromLatin1(name), parent);
        menu->menuAction()->setStatusTip(QString::fromStdString(f.tbCopyAs.Hint()));
        connect(menu->menuAction(), &QAction::hovered, this,
                [this] { form_.ShowAppHint(form_.tbCopyAs.Hint()); });
        for (TControlModel* item : f.CopyAsItems(position))
            menu->addAction(actions_.value(QString::fromStdString(item->Name())));
        parent->addMenu(menu);
    };
    QMenu* puOrigin = NewMenu(QString(), QStringLiteral("puOrigin"), this);
    puOrigin->addAction(action("acGMShowOrig"));
    puOrigin->addAction(action("acBingShowOrig"));
    puOrigin->addAction(action("acOSMShowOrig"));
    puOrigin->addMenu(format);
    puOrigin->addSeparator();
    puOrigin->addAction(action("acPasteOrig"));
    copyAs(0, "mnCopyAsOrig", puOrigin);
    QMenu* puDest = NewMenu(QString(), QStringLiteral("puDest"), this);
    puDest->addAction(action("acGMShowDest"));
    puDest->addAction(action("acBingShowDest"));
    puDest->addAction(action("acOSMShowDest"));
    puDest->addMenu(format);
    puDest->addSeparator();
    puDest->addAction(action("acPasteDest"));
    copyAs(1, "mnCopyAsDest", puDest);
    QMenu* puCalc = NewMenu(QString(), QStringLiteral("puCalc"), this);
    puCalc->addAction(action("acGMShowCalc"));
    puCalc->addAction(action("acBingShowCalc"));
    puCalc->addAction(action("acOSMShowCalc"));
    puCalc->addSeparator();
    puCalc->addAction(action("acNewDirect"));
    puCalc->addAction(action("acNewBetween"));
    puCalc->addSeparator();
    copyAs(2, "mnCopyAsCalc", puCalc);
    // A pop-up menu takes the pointer off its group.
    connect(puOrigin, &QMenu::aboutToShow, this, [this] { form_.PositionGroupLeave(&form_.g1); });
    connect(puDest, &QMenu::aboutToShow, this, [this] { form_.PositionGroupLeave(&form_.g2); });
    connect(puCalc, &QMenu::aboutToShow, this, [this] { form_.puCalc.Popup(); });
}

void CalcWindow::BindAction(TControlModel& m, QAction* a) {
    static const char* const tickable[] = {"acOnTop",  "acNo_Dekl", "acUseIGRF", "acUseWMM",
                                           "acIGRF12", "acIGRF13",  "acIGRF14"};
    bool checkable = m.AutoCheck;
    for (const char* n : tickable) checkable = checkable || m.Name() == n;
    a->setCheckable(checkable);
    if (!m.ShortCut.empty()) {
        a->setShortcut(QKeySequence(QString::fromStdString(m.ShortCut)));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);  // the window owns the shortcut, whatever has the focus
    }
    a->setIconVisibleInMenu(m.ImageIndex >= 0);  // the picture itself: LoadPictures
    m.Observer = [this, a](TControlModel& model, TProp p) { MirrorAction(model, a, p); };
    for (TProp p : {TProp::Caption, TProp::Hint, TProp::Checked, TProp::Enabled, TProp::Visible})
        MirrorAction(m, a, p);
    connect(a, &QAction::triggered, this, [a, &m] {
        // Qt has already flipped the tick; the model decides what it is.
        a->setChecked(m.Checked());
        m.Execute();
    });
    connect(a, &QAction::hovered, this, [this, &m] { form_.ShowAppHint(m.Hint()); });
}

void CalcWindow::MirrorAction(TControlModel& m, QAction* a, TProp p) {
    switch (p) {
        case TProp::Caption:
            a->setText(QString::fromStdString(m.Caption()));
            break;
        case TProp::Hint:
            a->setStatusTip(QString::fromStdString(m.Hint()));
            a->setToolTip(QString());
            break;
        case TProp::Checked:
            if (a->isCheckable()) a->setChecked(m.Checked());
            break;
        case TProp::Enabled:
            a->setEnabled(m.Enabled());
            break;
        case TProp::Visible:
            a->setVisible(m.Visible());
            break;
        default:
            break;
    }
}

}  // namespace zentrovia
