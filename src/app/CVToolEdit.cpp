/*
 * Builds and runs the editor's main window: menus, two tool bars, the absence grid, a find bar and
 * a status bar, all wired to a Document that holds the table and does the work. Each action runs
 * its handler through RunCommand and then gives the keyboard back to the grid unless told
 * otherwise. The window is a document observer: title, selection and history notices update the
 * widgets, and each table change restarts a zero-delay timer that recounts the rows with errors.
 * Grid selection, presses, header drags and file drops are handed to the document, and closing is
 * decided by the document, which is given the window's placement.
 */
#include "app/CVToolEdit.h"

#include "dialogs/AboutForm.h"
#include "model/Find.h"
#include "platform/CellText.h"
#include "print/Printing.h"
#include "print/ReportLines.h"
#include "widgets/Look.h"
#include "widgets/OnScreen.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace zorozod {

namespace {

// Height in pixels of each grid row and of the heading row.
constexpr int kRowHeight = 20;
constexpr int kStatusBarHeight = 18;

// A 16 x 16 picture of a plus or a minus sign, for Add Item and Delete Item.
QIcon SignIcon(bool plus, const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The horizontal bar alone is the minus; the vertical bar drawn over it makes the plus.
    painter.drawRect(2, 6, 12, 4);
    if (plus) painter.drawRect(6, 2, 4, 12);
    return QIcon(pixmap);
}

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback) {
    // The style's picture only where the theme has none.
    return LazyIcon([name, fallback] {
        const QString themed = QString::fromLatin1(name);
        return QIcon::hasThemeIcon(themed) ? QIcon::fromTheme(themed) : StyleIcon(fallback);
    });
}

// Paints the heading of the fixed first column on the grid's corner button.
class CornerHeading : public QObject {
public:
    // Parented to the corner button, so the painter object is destroyed with it.
    CornerHeading(QAbstractButton* corner, QString text) : QObject(corner), corner_(corner), text_(std::move(text)) {
        corner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the corner's paint events are taken over; returning true keeps the button from
        // painting itself over the heading.
        if (watched != corner_ || event->type() != QEvent::Paint) return false;
        QPainter painter(corner_);
        QStyleOptionHeader option;
        option.initFrom(corner_);
        // the corner takes no clicks but reads like any heading
        option.state |= QStyle::State_Enabled;
        // Active colours, so the heading does not dim when the window loses focus.
        option.palette.setCurrentColorGroup(QPalette::Active);
        option.rect = corner_->rect();
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.text = text_;
        option.textAlignment = Qt::AlignCenter;
        corner_->style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
        return true;
    }

private:
    QAbstractButton* corner_;
    QString text_;
};

// The one regular file a drag carries, or nothing: several files, a folder,
// a device, a text, a remote address are not for the editor.
QString DroppedFile(const QMimeData* data) {
    // No URL list, more than one URL or a URL that is not a local file gives an empty path.
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile()) return {};
    const QString path = data->urls().constFirst().toLocalFile();
    // QFileInfo::isFile is false for folders, devices and paths that do not exist.
    return QFileInfo(path).isFile() ? path : QString();
}

// How long a note of Find or Next Error stays on the status bar, in milliseconds.
constexpr int kNoteFor = 6000;

}  // namespace

TCVToolBoxEdit::TCVToolBoxEdit(Desktop& desktop, SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent), desktop_(desktop), prompts_(desktop, this), document_(prompts_, settings) {
    // The window is built before the observer is added and before the first notices below, which
    // use AbsGrid, Undo1 and Redo1.
    buildWindow();
    AbsGrid->setFocus();
    countTimer_ = new QTimer(this);
    // Single-shot, so a burst of table changes leads to one count rather than one per change.
    countTimer_->setSingleShot(true);
    connect(countTimer_, &QTimer::timeout, this, [this] { countErrors(); });
    document_.addObserver(this);
    // The title, selection and Undo/Redo state are taken from the document as it stands, before
    // any notice arrives.
    titleChanged();
    selectionChanged();
    historyChanged();
    // The stored placement is brought wholly onto the screen that holds most
    // of it; once the window manager has framed the window, again with its frame.
    const ScreenRect stored = document_.readStartupSettings();
    const ScreenRect placed = FitOnScreen(stored, UsableScreens());
    KeepOnScreen(this);
    // A toolbox dropped on the window is opened.
    setAcceptDrops(true);
    // The first count is done at once, not through the timer.
    countErrors();
    // Unsaved changes are kept in the user's own state folder a few seconds
    // after they are made; the writing goes on beside the editing.
    keepTimer_ = new QTimer(this);
    connect(keepTimer_, &QTimer::timeout, this,
            [this] { RunCommand(desktop_, [this] { document_.keepUnsavedWork(); }); });
    keepTimer_->start(kKeepUnsavedWorkEvery);
    // The fitted rectangle is applied, not the stored one.
    move(placed.left, placed.top);
    resize(placed.width, placed.height);
    // Each control answers to the name the program's design gives it.
    NameControls({{FileSync, "FileSync"},
                  {Edit1, "Edit1"},
                  {Help1, "Help1"},
                  {New1, "New1"},
                  {Open1, "Open1"},
                  {Save1, "Save1"},
                  {SaveAs1, "SaveAs1"},
                  {Import1, "Import1"},
                  {FilePrint, "FilePrint"},
                  {Exit1, "Exit1"},
                  {AddItem1, "AddItem1"},
                  {DeleteItem1, "DeleteItem1"},
                  {EditRow1, "EditRow1"},
                  {Find1, "Find1"},
                  {FindNext1, "FindNext1"},
                  {FindPrevious1, "FindPrevious1"},
                  {NextError1, "NextError1"},
                  {PreviousError1, "PreviousError1"},
                  {FindBar, "FindBar"},
                  {FindEdit, "FindEdit"},
                  {ErrorsCount, "ErrorsCount"},
                  {About1, "About1"},
                  {MenuToolBar, "MenuToolBar"},
                  {ToolButton10, "ToolButton10"},
                  {ToolButton11, "ToolButton11"},
                  {ToolButton12, "ToolButton12"},
                  {SpeedButtonsToolBar, "SpeedButtonsToolBar"},
                  {AbsGrid, "AbsGrid"},
                  {StatusBar1, "StatusBar1"}});
}

// The observer is removed so the document no longer calls into this window once it is gone.
TCVToolBoxEdit::~TCVToolBoxEdit() { document_.removeObserver(this); }

QAction* TCVToolBoxEdit::action(const QString& caption, const QString& name, const QIcon& icon,
                                void (TCVToolBoxEdit::*handler)(), bool keepFocus) {
    // The window parents each action, so all of them live as long as it does.
    auto* item = new QAction(icon, caption, this);
    item->setObjectName(name);
    // The tooltip drops the & marks and any "...", so "&Open..." shows as "Open".
    item->setToolTip(QString(caption).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
    connect(item, &QAction::triggered, this, [this, handler, keepFocus] {
        // A pointer to member lets one helper serve every handler.
        RunCommand(desktop_, [this, handler] { (this->*handler)(); });
        // keepFocus is passed true only by Find, Find Next and Find Previous, so the typed text
        // stays in FindEdit.
        if (!keepFocus) AbsGrid->setFocus();  // the arrow keys move through the rows again at once
    });
    return item;
}

void TCVToolBoxEdit::buildWindow() {
    setFont(WindowFont());

    const QIcon aboutIcon = ThemeIcon("help-about", QStyle::SP_MessageBoxInformation);
    New1 = action(QStringLiteral("&New"), QStringLiteral("New1"), ThemeIcon("document-new", QStyle::SP_FileIcon),
                  &TCVToolBoxEdit::New1Click);
    Open1 = action(QStringLiteral("&Open..."), QStringLiteral("Open1"),
                   ThemeIcon("document-open", QStyle::SP_DialogOpenButton), &TCVToolBoxEdit::Open1Click);
    Save1 = action(QStringLiteral("&Save"), QStringLiteral("Save1"),
                   ThemeIcon("document-save", QStyle::SP_DialogSaveButton), &TCVToolBoxEdit::Save1Click);
    SaveAs1 = action(QStringLiteral("Save&As..."), QStringLiteral("SaveAs1"),
                     ThemeIcon("document-save-as", QStyle::SP_DriveFDIcon), &TCVToolBoxEdit::SaveAs1Click);
    Import1 = action(QStringLiteral("S&ync from Transaction Code Report..."), QStringLiteral("Import1"), QIcon(),
                     &TCVToolBoxEdit::Import1Click);
    FilePrint =
        action(QStringLiteral("&Print..."), QStringLiteral("FilePrint"), QIcon(), &TCVToolBoxEdit::FilePrintClick);
    Exit1 = action(QStringLiteral("E&xit"), QStringLiteral("Exit1"), QIcon(), &TCVToolBoxEdit::Exit1Click);
    AddItem1 = action(QStringLiteral("Add Item"), QStringLiteral("AddItem1"), SignIcon(true, QColor(0, 128, 0)),
                      &TCVToolBoxEdit::AddItem1Click);
    DeleteItem1 = action(QStringLiteral("Delete Item"), QStringLiteral("DeleteItem1"),
                         SignIcon(false, QColor(192, 0, 0)), &TCVToolBoxEdit::DeleteItem1Click);
    About1 = action(QStringLiteral("&About"), QStringLiteral("About1"), aboutIcon, &TCVToolBoxEdit::About1Click);
    // The keys every desktop editor has; each does exactly what its item does.
    New1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Open1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAs1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    FilePrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Insert and Delete can act on rows because the grid never edits cells itself.
    AddItem1->setShortcut(QKeySequence(Qt::Key_Insert));
    DeleteItem1->setShortcut(QKeySequence(Qt::Key_Delete));

    FileSync = new QMenu(QStringLiteral("&File"), this);
    FileSync->setObjectName(QStringLiteral("FileSync"));
    FileSync->addActions({New1, Open1, Save1, SaveAs1});
    // Separators are named like the design's other controls.
    FileSync->addSeparator()->setObjectName(QStringLiteral("N1"));
    FileSync->addAction(Import1);
    FileSync->addSeparator()->setObjectName(QStringLiteral("N2"));
    FileSync->addAction(FilePrint);
    FileSync->addSeparator()->setObjectName(QStringLiteral("N3"));
    FileSync->addAction(Exit1);
    Edit1 = new QMenu(QStringLiteral("&Edit"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->addActions({AddItem1, DeleteItem1});
    // Beyond the design's items: Undo and Redo, after a separator.
    Undo1 = action(QStringLiteral("&Undo"), QStringLiteral("Undo1"), ThemeIcon("edit-undo", QStyle::SP_ArrowBack),
                   &TCVToolBoxEdit::Undo1Click);
    Undo1->setShortcut(QKeySequence::Undo);
    Redo1 = action(QStringLiteral("&Redo"), QStringLiteral("Redo1"), ThemeIcon("edit-redo", QStyle::SP_ArrowForward),
                   &TCVToolBoxEdit::Redo1Click);
    // Undo takes the platform's standard key; Redo takes both common ones.
    Redo1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    Edit1->addSeparator();
    Edit1->addActions({Undo1, Redo1});
    // Then the row under the keyboard, Find and the rows with errors.
    EditRow1 =
        action(QStringLiteral("Edit &Absence..."), QStringLiteral("EditRow1"), QIcon(), &TCVToolBoxEdit::EditRow1Click);
    EditRow1->setShortcut(QKeySequence(Qt::Key_F2));
    Find1 = action(QStringLiteral("&Find..."), QStringLiteral("Find1"),
                   ThemeIcon("edit-find", QStyle::SP_FileDialogContentsView), &TCVToolBoxEdit::Find1Click, true);
    Find1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    FindNext1 = action(QStringLiteral("Find &Next"), QStringLiteral("FindNext1"), QIcon(),
                       &TCVToolBoxEdit::FindNext1Click, true);
    FindNext1->setShortcut(QKeySequence(Qt::Key_F3));
    FindPrevious1 = action(QStringLiteral("Find Pre&vious"), QStringLiteral("FindPrevious1"), QIcon(),
                           &TCVToolBoxEdit::FindPrevious1Click, true);
    FindPrevious1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    NextError1 =
        action(QStringLiteral("Next &Error"), QStringLiteral("NextError1"), QIcon(), &TCVToolBoxEdit::NextError1Click);
    NextError1->setShortcut(QKeySequence(Qt::Key_F8));
    PreviousError1 = action(QStringLiteral("Previous Err&or"), QStringLiteral("PreviousError1"), QIcon(),
                            &TCVToolBoxEdit::PreviousError1Click);
    PreviousError1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    Edit1->addSeparator();
    Edit1->addAction(EditRow1);
    Edit1->addSeparator();
    Edit1->addActions({Find1, FindNext1, FindPrevious1});
    Edit1->addSeparator();
    Edit1->addActions({NextError1, PreviousError1});
    Help1 = new QMenu(QStringLiteral("&Help"), this);
    Help1->setObjectName(QStringLiteral("Help1"));
    Help1->addAction(About1);

    MenuToolBar = new QToolBar(QStringLiteral("MenuToolBar"), this);
    MenuToolBar->setObjectName(QStringLiteral("MenuToolBar"));
    MenuToolBar->setMovable(false);
    MenuToolBar->setFloatable(false);
    // Text-only buttons, so this bar shows the menu captions as a menu bar would.
    MenuToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A hidden toggle action means the bar cannot be switched off from a menu.
    MenuToolBar->toggleViewAction()->setVisible(false);
    ToolButton10 = AddMenuCaptionButton(MenuToolBar, FileSync, QStringLiteral("ToolButton10"));
    ToolButton11 = AddMenuCaptionButton(MenuToolBar, Edit1, QStringLiteral("ToolButton11"));
    ToolButton12 = AddMenuCaptionButton(MenuToolBar, Help1, QStringLiteral("ToolButton12"));
    addToolBar(Qt::TopToolBarArea, MenuToolBar);
    // The break puts the speed buttons on their own row under the menu captions.
    addToolBarBreak(Qt::TopToolBarArea);

    SpeedButtonsToolBar = new QToolBar(QStringLiteral("SpeedButtonsToolBar"), this);
    SpeedButtonsToolBar->setObjectName(QStringLiteral("SpeedButtonsToolBar"));
    SpeedButtonsToolBar->setMovable(false);
    SpeedButtonsToolBar->setFloatable(false);
    SpeedButtonsToolBar->setIconSize(QSize(16, 16));
    SpeedButtonsToolBar->toggleViewAction()->setVisible(false);
    SpeedButtonsToolBar->addActions({New1, Open1, Save1, SaveAs1});
    SpeedButtonsToolBar->addSeparator();
    SpeedButtonsToolBar->addActions({AddItem1, DeleteItem1});
    SpeedButtonsToolBar->addSeparator();
    SpeedButtonsToolBar->addAction(About1);
    KeepFocusOffButtons(SpeedButtonsToolBar);
    addToolBar(Qt::TopToolBarArea, SpeedButtonsToolBar);
    setContextMenuPolicy(Qt::NoContextMenu);  // the tool bars stay as they are

    // The model has no Qt parent; the window's unique_ptr owns it.
    model_ = std::make_unique<AbsenceGridModel>(document_);
    AbsGrid = new AbsenceGrid(this);
    AbsGrid->setObjectName(QStringLiteral("AbsGrid"));
    // The headings' breadths first: the grid then measures none of their texts.
    QHeaderView* headings = AbsGrid->horizontalHeader();
    QHeaderView* fixedColumn = AbsGrid->verticalHeader();
    headings->setFixedHeight(kRowHeight);
    // The vertical header is as wide as the design's 3-char code column.
    fixedColumn->setFixedWidth(kColumnWidths[kThreeCharCode]);
    AbsGrid->setModel(model_.get());
    connect(AbsGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The grid's current row becomes the document's selection, turned into a 1-based
                // table row.
                if (current.isValid()) document_.select(AbsenceGridModel::gridRow(current.row()));
            });
    AbsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    AbsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    AbsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AbsGrid->setShowGrid(true);
    AbsGrid->setWordWrap(false);
    AbsGrid->setCornerButtonEnabled(false);
    QPalette palette = AbsGrid->palette();
    // Inactive highlight takes the active colours, so the selected row stays plainly marked when
    // the grid loses focus.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    AbsGrid->setPalette(palette);

    // The columns can be widened by dragging a heading's border; every start has the designed widths.
    headings->setSectionResizeMode(QHeaderView::Interactive);
    headings->setSectionsClickable(false);
    headings->setHighlightSections(false);
    for (int c = 0; c < model_->columnCount(); ++c)
        AbsGrid->setColumnWidth(c, kColumnWidths[static_cast<std::size_t>(AbsenceGridModel::tableColumn(c))]);

    // The fixed first column: it shows the 3-char codes, stays in view, is
    // never selected, and moves a row when its cell is dragged elsewhere.
    fixedColumn->setSectionResizeMode(QHeaderView::Fixed);
    fixedColumn->setDefaultSectionSize(kRowHeight);
    fixedColumn->setMinimumSectionSize(kRowHeight);
    fixedColumn->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fixedColumn->setSectionsClickable(false);
    fixedColumn->setHighlightSections(false);
    fixedColumn->setSectionsMovable(true);
    connect(fixedColumn, &QHeaderView::sectionMoved, this, [this, fixedColumn](int, int from, int to) {
        // The grid moves the row itself, not just the way it is shown.
        {
            // The blocker keeps the move back from raising sectionMoved a second time.
            const QSignalBlocker blocker(fixedColumn);
            // The header's own order is put back, so visual and logical rows never differ; only
            // the table changes.
            fixedColumn->moveSection(to, from);
        }
        // moveRows wants the destination counted before removal, so a move downwards adds one:
        // from 2 to 5 becomes destinationChild 6, which moveRows turns back into 5.
        model_->moveRows({}, from, 1, {}, to > from ? to + 1 : to);
    });
    if (auto* corner = AbsGrid->findChild<QAbstractButton*>())
        new CornerHeading(corner, CellToText(document_.table().cell(0, kThreeCharCode)));
    // The highlight is always where the document's selection is: a press on
    // empty space, or one that would unselect the row, leaves it there, so
    // that Delete Item never acts on a row that does not look selected.
    connect(AbsGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // When Qt leaves nothing selected while the document still has a row, selectionChanged
        // puts the highlight back on it.
        if (!AbsGrid->selectionModel()->hasSelection() && document_.selectedRow() >= 1) selectionChanged();
    });
    connect(AbsGrid, &AbsenceGrid::mouseDown, this, [this](Qt::MouseButton button, const QPoint& position) {
        // Presses go through RunCommand like menu commands.
        RunCommand(desktop_, [&] { AbsGridMouseDown(button, position); });
    });
    setCentralWidget(AbsGrid);
    // Return edits the selected row, as F2 and the second press do.
    connect(AbsGrid, &AbsenceGrid::editKeyPressed, EditRow1, &QAction::trigger);

    buildFindBar();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Fixed heights keep the status bar and heading row at the design's sizes.
    StatusBar1->setFixedHeight(kStatusBarHeight);
    StatusBar1->setSizeGripEnabled(false);
    ErrorsCount = new QLabel(StatusBar1);
    StatusBar1->addPermanentWidget(ErrorsCount);
    setStatusBar(StatusBar1);
}

void TCVToolBoxEdit::buildFindBar() {
    FindBar = new QToolBar(QStringLiteral("Find"), this);
    FindBar->setMovable(false);
    FindBar->setFloatable(false);
    FindBar->toggleViewAction()->setVisible(false);
    FindBar->addWidget(new QLabel(QStringLiteral("Find: "), FindBar));
    FindEdit = new QLineEdit(FindBar);
    FindEdit->setClearButtonEnabled(true);
    FindEdit->setMaximumWidth(260);
    FindBar->addWidget(FindEdit);
    FindBar->addActions({FindNext1, FindPrevious1});
    KeepFocusOffButtons(FindBar);
    // Return finds the next row, Shift+Return the one before; Esc puts the bar away.
    connect(FindEdit, &QLineEdit::returnPressed, FindNext1, &QAction::trigger);
    // WidgetShortcut: Shift+Return counts only while FindEdit has the focus.
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Return), FindEdit, nullptr, nullptr, Qt::WidgetShortcut),
            &QShortcut::activated, FindPrevious1, &QAction::trigger);
    // WidgetWithChildrenShortcut: Esc works anywhere in the bar, including inside FindEdit.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), FindBar, nullptr, nullptr, Qt::WidgetWithChildrenShortcut),
            &QShortcut::activated, this, [this] {
                FindBar->hide();
                AbsGrid->setFocus();
            });
    addToolBar(Qt::BottomToolBarArea, FindBar);
    // The bar stays hidden until Find shows it.
    FindBar->hide();
}

void TCVToolBoxEdit::titleChanged() { setWindowTitle(PathToText(document_.title())); }

void TCVToolBoxEdit::selectionChanged() {
    // The grid shows the document's selection; a row the user selects is the document's at once.
    const int row = document_.selectedRow();
    const QModelIndex current = AbsGrid->selectionModel()->currentIndex();
    // No selected row, or the grid already has that row current and selected: nothing is reset.
    if (row < 1 || (current.isValid() && AbsenceGridModel::gridRow(current.row()) == row &&
                    AbsGrid->selectionModel()->isRowSelected(current.row(), {})))
        return;
    // The current cell's column is kept; with no current cell column() is -1, so 0 is used.
    const int column = std::max(current.column(), 0);
    // The document's row r is model row r - 1; the whole row is selected and any other selection
    // dropped.
    AbsGrid->selectionModel()->setCurrentIndex(model_->index(row - 1, column),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TCVToolBoxEdit::New1Click() { document_.newDocument(); }

void TCVToolBoxEdit::Undo1Click() { document_.undo(); }

void TCVToolBoxEdit::Redo1Click() { document_.redo(); }

void TCVToolBoxEdit::historyChanged() {
    Undo1->setEnabled(document_.canUndo());
    Redo1->setEnabled(document_.canRedo());
}

void TCVToolBoxEdit::Open1Click() { document_.open(); }

void TCVToolBoxEdit::Save1Click() { document_.save(); }

void TCVToolBoxEdit::SaveAs1Click() { document_.saveAs(); }

void TCVToolBoxEdit::Import1Click() { document_.sync(); }

void TCVToolBoxEdit::FilePrintClick() {
    // The report lines are built from the table as it is when Print is chosen.
    TPrintingForm preview(this, desktop_, BuildReportLines(document_.table()), document_.printJobTitle());
    preview.exec();
}

void TCVToolBoxEdit::About1Click() {
    TAbout about(this);
    about.exec();
}

void TCVToolBoxEdit::Exit1Click() { close(); }

void TCVToolBoxEdit::AddItem1Click() { document_.addItem(); }

void TCVToolBoxEdit::DeleteItem1Click() { document_.deleteItem(); }

void TCVToolBoxEdit::EditRow1Click() { document_.editSelectedRow(); }

void TCVToolBoxEdit::Find1Click() {
    FindBar->show();
    FindEdit->setFocus();
    FindEdit->selectAll();
}

void TCVToolBoxEdit::FindNext1Click() { findText(true); }

void TCVToolBoxEdit::FindPrevious1Click() { findText(false); }

void TCVToolBoxEdit::NextError1Click() { findErrors(true); }

void TCVToolBoxEdit::PreviousError1Click() { findErrors(false); }

void TCVToolBoxEdit::findText(bool forward) {
    if (FindEdit->text().isEmpty()) {
        // An empty search text opens the find bar instead of searching.
        Find1Click();  // nothing to find yet: the bar asks for it
        return;
    }
    const TextToFind text(TextToCell(FindEdit->text()));
    // The search starts from the selected row in the chosen direction; wrapped says it went past
    // an end.
    const auto found =
        FindRow(document_.table(), text, document_.selectedRow(), forward ? Direction::Forward : Direction::Backward);
    if (!found) {
        StatusBar1->showMessage(QStringLiteral("\"%1\" is in no absence").arg(FindEdit->text()), kNoteFor);
        return;
    }
    showFound(found->row, found->wrapped, forward);
}

void TCVToolBoxEdit::findErrors(bool forward) {
    const auto found = NextRowWithErrors(document_.table(), document_.selectedRow(),
                                         forward ? Direction::Forward : Direction::Backward);
    if (!found) {
        StatusBar1->showMessage(QStringLiteral("No absence has errors"), kNoteFor);
        return;
    }
    showFound(found->row, found->wrapped, forward);
}

void TCVToolBoxEdit::showFound(int row, bool wrapped, bool forward) {
    document_.select(row);
    // The grid's current cell is scrolled into view.
    AbsGrid->scrollTo(AbsGrid->selectionModel()->currentIndex());
    if (wrapped)
        StatusBar1->showMessage(forward ? QStringLiteral("Went on from the first absence")
                                        : QStringLiteral("Went on from the last absence"),
                                kNoteFor);
    else StatusBar1->clearMessage();
}

// A zero-delay restart puts the count off until control is back in the event loop, so several
// changes in one command give one count.
void TCVToolBoxEdit::tableChanged(const TableChange&) { countTimer_->start(0); }

void TCVToolBoxEdit::countErrors() {
    const int faulty = document_.rowsWithErrors();
    // No rows with errors leaves the label empty; one and many get singular and plural texts.
    ErrorsCount->setText(faulty == 0   ? QString()
                         : faulty == 1 ? QStringLiteral("1 absence with errors")
                                       : QStringLiteral("%1 absences with errors").arg(faulty));
}

void TCVToolBoxEdit::AbsGridMouseDown(Qt::MouseButton, const QPoint& position) {
    const QModelIndex cell = AbsGrid->indexAt(position);
    if (!cell.isValid()) return;  // the headings, the fixed column and empty space are not cells
    // The press is given the 1-based table row.
    document_.press(AbsenceGridModel::gridRow(cell.row()));
}

bool TCVToolBoxEdit::FormClose() {
    // A maximised (or full-screen) window keeps the place it has when it is not.
    if (isMaximized() || isFullScreen()) {
        const QRect normal = normalGeometry();
        // normalGeometry gives the inside's position while x() and y() give the frame's; the frame
        // offset makes both cases store a frame position: inside at (108, 131) with offset (8, 31)
        // stores (100, 100).
        const QPoint frame = geometry().topLeft() - pos();  // where the window's inside starts in its frame
        return document_.close({normal.x() - frame.x(), normal.y() - frame.y(), normal.width(), normal.height()});
    }
    // x() and y() include the frame; width() and height() are the inside's.
    return document_.close({x(), y(), width(), height()});
}

void TCVToolBoxEdit::dragEnterEvent(QDragEnterEvent* event) {
    // Only a single regular local file is accepted; anything else shows the drop as refused.
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TCVToolBoxEdit::dragMoveEvent(QDragMoveEvent* event) {
    // The same test on every move, so the answer stays as the drag crosses the window.
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TCVToolBoxEdit::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    // The path is turned into the document's path type before opening.
    RunCommand(desktop_, [&] { document_.openDropped(TextToPath(path)); });
    AbsGrid->setFocus();
}

void TCVToolBoxEdit::closeEvent(QCloseEvent* event) {
    bool closing = false;
    // closing starts false, so the window stays open unless FormClose returns true.
    RunCommand(desktop_, [&] { closing = FormClose(); });
    if (closing) event->accept();
    else event->ignore();
}

}  // namespace zorozod
