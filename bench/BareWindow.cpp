// zorozod_bench_bare_window [--text | --parts | --bars | --grid]: the least
// a Qt Widgets program shows, an empty main window of the editor's first
// size; with --text the same with one line of text (the least that needs the
// fonts); with --parts the editor's window made of Qt's own parts alone,
// without the editor's code: its font, its three menus and their items with
// their keys, its two tool bars (the menus' captions, seven pictures of the
// style), a grid of 13 columns with its headings and one empty row, the
// status bar and the hidden Find bar; with --bars all but the grid, with
// --grid only its font, title and grid. What the editor's first
// painted window is measured against (scripts/bench.sh): the floor of a
// window with what it shows, and of its parts.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <cstring>

namespace {

// The grid: the 3-char codes in the row headings, twelve columns beside them.
void BuildGrid(QMainWindow& window) {
    static constexpr std::array<const char*, 12> kHeadings = {
        "P/C",       "2 Char Code", "Code Description", "On Time",       "Off Time",           "Credit",
        "Hard Time", "Duty",        "CARs Duty",        "Inside Window", "Display In ZoroZod", "Errors"};
    static constexpr std::array<int, 12> kWidths = {40, 64, 160, 64, 64, 64, 64, 64, 64, 80, 100, 900};
    auto* model = new QStandardItemModel(1, static_cast<int>(kHeadings.size()), &window);
    for (std::size_t c = 0; c < kHeadings.size(); ++c)
        model->setHeaderData(static_cast<int>(c), Qt::Horizontal, QString::fromLatin1(kHeadings[c]));
    model->setHeaderData(0, Qt::Vertical, QString());  // the row's 3-char code, empty in a new list
    auto* grid = new QTableView(&window);
    grid->horizontalHeader()->setFixedHeight(20);
    grid->verticalHeader()->setFixedWidth(64);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setWordWrap(false);
    for (std::size_t c = 0; c < kWidths.size(); ++c) grid->setColumnWidth(static_cast<int>(c), kWidths[c]);
    window.setCentralWidget(grid);
}

// The editor's window of Qt's parts, as its window is laid out.
void BuildParts(QMainWindow& window, bool bars, bool grid) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    window.setFont(font);
    window.setWindowTitle(QStringLiteral("ZoroZod Editor - Untitled"));
    if (grid) BuildGrid(window);
    if (!bars) return;
    QStyle* style = window.style();
    auto item = [&](const char* caption, QStyle::StandardPixmap picture, QKeySequence keys) {
        auto* action = picture == QStyle::SP_CustomBase
                           ? new QAction(QString::fromLatin1(caption), &window)
                           : new QAction(style->standardIcon(picture), QString::fromLatin1(caption), &window);
        action->setShortcut(keys);
        return action;
    };
    constexpr QStyle::StandardPixmap kNone = QStyle::SP_CustomBase;
    QAction* open = item("&Open...", QStyle::SP_DialogOpenButton, QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction* fresh = item("&New", QStyle::SP_FileIcon, QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction* save = item("&Save", QStyle::SP_DialogSaveButton, QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* saveAs = item("Save&As...", QStyle::SP_DriveFDIcon, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QAction* add = item("Add Item", QStyle::SP_FileDialogNewFolder, QKeySequence(Qt::Key_Insert));
    QAction* remove = item("Delete Item", QStyle::SP_TrashIcon, QKeySequence(Qt::Key_Delete));
    QAction* about = item("&About", QStyle::SP_MessageBoxInformation, {});
    QAction* findNext = item("Find &Next", kNone, QKeySequence(Qt::Key_F3));
    QAction* findPrevious = item("Find Pre&vious", kNone, QKeySequence(Qt::SHIFT | Qt::Key_F3));

    auto* file = new QMenu(QStringLiteral("&File"), &window);
    file->addActions({fresh, open, save, saveAs});
    file->addSeparator();
    file->addAction(item("S&ync from Transaction Code Report...", kNone, {}));
    file->addSeparator();
    file->addAction(item("&Print...", kNone, QKeySequence(Qt::CTRL | Qt::Key_P)));
    file->addSeparator();
    file->addAction(item("E&xit", kNone, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    auto* edit = new QMenu(QStringLiteral("&Edit"), &window);
    edit->addActions({add, remove});
    edit->addSeparator();
    edit->addAction(item("&Undo", QStyle::SP_ArrowBack, QKeySequence::Undo));
    edit->addAction(item("&Redo", QStyle::SP_ArrowForward, QKeySequence(Qt::CTRL | Qt::Key_Y)));
    edit->addSeparator();
    edit->addAction(item("Edit &Absence...", kNone, QKeySequence(Qt::Key_F2)));
    edit->addSeparator();
    edit->addActions({item("&Find...", QStyle::SP_FileDialogContentsView, QKeySequence(Qt::CTRL | Qt::Key_F)), findNext,
                      findPrevious});
    edit->addSeparator();
    edit->addActions({item("Next &Error", kNone, QKeySequence(Qt::Key_F8)),
                      item("Previous Err&or", kNone, QKeySequence(Qt::SHIFT | Qt::Key_F8))});
    auto* help = new QMenu(QStringLiteral("&Help"), &window);
    help->addAction(about);

    auto* captions = new QToolBar(QStringLiteral("MenuToolBar"), &window);
    captions->setMovable(false);
    captions->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QMenu* menu : {file, edit, help}) {
        auto* button = new QToolButton(captions);
        button->setText(menu->title());
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAutoRaise(true);
        captions->addWidget(button);
    }
    window.addToolBar(Qt::TopToolBarArea, captions);
    window.addToolBarBreak(Qt::TopToolBarArea);
    auto* speedButtons = new QToolBar(QStringLiteral("SpeedButtonsToolBar"), &window);
    speedButtons->setMovable(false);
    speedButtons->setIconSize(QSize(16, 16));
    speedButtons->addActions({fresh, open, save, saveAs});
    speedButtons->addSeparator();
    speedButtons->addActions({add, remove});
    speedButtons->addSeparator();
    speedButtons->addAction(about);
    window.addToolBar(Qt::TopToolBarArea, speedButtons);

    auto* status = new QStatusBar(&window);
    status->setFixedHeight(18);
    status->setSizeGripEnabled(false);
    status->addPermanentWidget(new QLabel(status));
    window.setStatusBar(status);

    auto* find = new QToolBar(QStringLiteral("Find"), &window);
    find->addWidget(new QLabel(QStringLiteral("Find: "), find));
    auto* findEdit = new QLineEdit(find);
    findEdit->setClearButtonEnabled(true);
    find->addWidget(findEdit);
    find->addActions({findNext, findPrevious});
    window.addToolBar(Qt::BottomToolBarArea, find);
    find->hide();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        window.setCentralWidget(new QLabel(QStringLiteral("ZoroZod Editor")));
    else if (argc > 1 && std::strcmp(argv[1], "--parts") == 0) BuildParts(window, true, true);
    else if (argc > 1 && std::strcmp(argv[1], "--bars") == 0) BuildParts(window, true, false);
    else if (argc > 1 && std::strcmp(argv[1], "--grid") == 0) BuildParts(window, false, true);
    window.resize(600, 400);
    window.show();
    return QApplication::exec();
}
