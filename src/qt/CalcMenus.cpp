// The calculator window's menu bar, sub-menus, pop-up menus and actions.
#include <QActionGroup>
#include <map>
#include <string_view>

#include "qt/CalcWindow.h"
#include "window/MenuDesign.h"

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
    std::map<int, QActionGroup*> radios;
    for (TControlModel* m : f.AllControls()) {
        if (m->Kind() != TControlKind::Action && m->Kind() != TControlKind::MenuItem) continue;
        auto* a = new QAction(this);
        a->setObjectName(QString::fromStdString(m->Name()));
        actions_.insert(a->objectName(), a);
        BindAction(*m, a);
        // Radio groups, for the look of their items; the ticks themselves follow the models.
        if (const int radio = MenuRadioGroup(*m); radio > 0) {
            QActionGroup*& group = radios[radio];
            if (group == nullptr) {
                group = new QActionGroup(this);
                group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            }
            group->addAction(a);
        }
    }

    // Every menu once, each in the menu that first shows it (the pop-ups in the window); a
    // sub-menu shown in several menus (Format) is one menu.
    auto isBar = [](const char* name) { return std::string_view(name) == kMenuBar; };
    for (const TMenuDef& def : MenuDefs()) {
        if (isBar(def.name)) continue;
        const TMenuRow* shownIn = FirstRowShowing(def.name);
        QWidget* parent = this;
        if (shownIn != nullptr && isBar(shownIn->menu)) parent = menuBar_;
        if (shownIn != nullptr && !isBar(shownIn->menu))
            parent = menus_.value(QString::fromLatin1(shownIn->menu));
        const QString name = QString::fromLatin1(def.name);
        QMenu* menu = NewMenu(QString::fromStdString(MenuCaption(f, def)), name, parent);
        TControlModel* model = MenuModel(f, def);
        if (model == nullptr) continue;
        // Menus that update their items as they open (Options, Deklination, the pop-ups).
        connect(menu, &QMenu::aboutToShow, this, [model] { model->Popup(); });
        // A sub-menu of a menu reports its hint like any item.
        if (shownIn != nullptr && !isBar(shownIn->menu)) {
            menu->menuAction()->setStatusTip(QString::fromStdString(model->Hint()));
            connect(menu->menuAction(), &QAction::hovered, this,
                    [this, model] { form_.ShowAppHint(model->Hint()); });
        }
    }
    for (const TMenuDef& def : MenuDefs()) {
        QWidget* target =
            isBar(def.name) ? static_cast<QWidget*>(menuBar_) : menus_.value(QString::fromLatin1(def.name));
        for (const TMenuRow* row : MenuRowsOf(def.name)) {
            if (row->kind == TMenuRowKind::Item) {
                target->addAction(actions_.value(QString::fromLatin1(row->name)));
            } else if (row->kind == TMenuRowKind::SubMenu) {
                target->addAction(menus_.value(QString::fromLatin1(row->name))->menuAction());
            } else if (auto* menu = qobject_cast<QMenu*>(target)) {
                menu->addSeparator();
            }
        }
    }
}

void CalcWindow::BindAction(TControlModel& m, QAction* a) {
    a->setCheckable(MenuItemShowsTick(m));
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
