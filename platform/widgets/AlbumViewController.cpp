/*
 * Drives a photo picker screen. viewDidLoad builds a grid, an empty-folder label and a bottom
 * toolbar, then showFolder loads a folder's assets and reloads the grid. The controller is the
 * grid's data source and delegate: it pads the item count to whole rows, fills cells from a
 * thumbnail cache keyed by path, and asks PhotoLibrary for missing thumbnails, updating the
 * visible cell when one arrives. Taps either finish at once (limit 1) or toggle an ordered marked
 * list. tapCancel and finish share the finished_ flag, so only the first of them ends the screen.
 * A modal folder dialog, held through a QPointer, feeds showFolder.
 */
#include "widgets/AlbumViewController.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLocale>

#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewCell.h"
#include "ui/lists/CollectionViewFlowLayout.h"
#include "ui/navigation/ApplicationMain.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Window.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "ui/views/Metrics.h"

namespace widgets {
namespace {

const QString kCellId = QStringLiteral("photo");
constexpr qreal kToolbarHeight = 44;
constexpr qreal kBadgeSize = 22;

// One square thumbnail with the number it was marked with.
class AlbumCell : public ui::CollectionViewCell {
 public:
  AlbumCell() : ui::CollectionViewCell(kCellId) {
    image_ = new ui::ImageView(contentView());
    image_->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
    image_->setClipsToBounds(true);
    image_->setBackgroundColor(QColor(236, 236, 240));
    // Both subviews let presses through to the cell below them.
    image_->setUserInteractionEnabled(false);
    contentView()->addSubview(image_);
    badge_ = new ui::Label(contentView());
    badge_->setFont(ui::Font::mediumSystem(ui::type::kFootnote));
    badge_->setTextAlignment(Qt::AlignCenter);
    badge_->setUserInteractionEnabled(false);
    contentView()->addSubview(badge_);
  }
  // The badge is shown only when several photos may be picked. A number of 0 means unmarked and
  // draws an empty ring; 1 and up draw a filled numbered disc.
  void show(const ui::Image& thumbnail, int number, bool multiple) {
    image_->setImage(thumbnail);
    badge_->setHidden(!multiple);
    if (number > 0) {
      badge_->setText(QString::number(number));
      badge_->setTextColor(Qt::white);
      badge_->setBackgroundColor(ui::Colors::accent());
      badge_->setBorder(0, Qt::white);
    } else {
      badge_->setText(QString());
      badge_->setBackgroundColor(QColor(0, 0, 0, 60));
      badge_->setBorder(1.5, Qt::white);
    }
  }
  ui::ImageView* imageView() const { return image_; }
  // Padding cells hide both subviews. Unblanking shows only the image; show() then decides about
  // the badge.
  void setBlank(bool blank) {
    image_->setHidden(blank);
    if (blank) badge_->setHidden(true);
  }

 protected:
  void layoutSubviews() override {
    ui::CollectionViewCell::layoutSubviews();
    image_->setFrame(contentView()->bounds());
    // The badge sits 5 points from the top-right corner, and a radius of half its side makes it
    // round: a cell 90 wide puts it at x 63.
    badge_->setFrame(QRectF(width() - kBadgeSize - 5, 5, kBadgeSize, kBadgeSize));
    badge_->setCornerRadius(kBadgeSize / 2);
  }

 private:
  ui::ImageView* image_;
  ui::Label* badge_;
};

}  // namespace

AlbumViewController::AlbumViewController(int maxCount, QObject* parent)
    : ui::ViewController(parent), maxCount_(std::max(1, maxCount)) {}

AlbumViewController::~AlbumViewController() {
  // The dialog's parent is the window, not this controller, so it is deleted here while the
  // QPointer shows it is still alive.
  if (dialog_) delete dialog_.data();
}

AlbumViewController* AlbumViewController::present(ui::ViewController* presenter, int maxCount,
                                                  std::function<void(const QList<PhotoAsset>&)> onPicked,
                                                  std::function<void()> onCancel) {
  auto* album = new AlbumViewController(maxCount);
  album->onPicked = std::move(onPicked);
  album->onCancel = std::move(onCancel);
  auto* nav = new ui::NavigationController(album);
  presenter->presentViewController(nav, true);
  return album;
}

void AlbumViewController::installChineseTranslations() { ui::installQtTranslations(); }

void AlbumViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle(maxCount_ > 1 ? QStringLiteral("选择照片") : QStringLiteral("相册"));
  navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem(QStringLiteral("取消"), [this] { tapCancel(); }));
  // The done item exists only for several picks; with a single pick updateDoneButton does nothing.
  if (maxCount_ > 1) {
    done_ = new ui::BarButtonItem(QStringLiteral("完成"), [this] { tapDone(); });
    navigationItem()->setRightBarButtonItem(done_);
  }
  ui::View* root = view();
  root->setBackgroundColor(Qt::white);
  const qreal width = ui::metrics::kScreenWidth;
  const qreal height = ui::metrics::kScreenHeight - ui::metrics::kTopBarsHeight;

  ui::CollectionViewFlowLayout layout;
  // Flooring keeps four cells and three gaps within the width. A width of 390 gives floor((390 -
  // 6) / 4) = 96.
  const qreal side = std::floor((width - kSpacing * (kColumns - 1)) / kColumns);
  layout.setItemSize(QSizeF(side, side));
  layout.setMinimumInteritemSpacing(kSpacing);
  layout.setMinimumLineSpacing(kSpacing);
  // The grid stops where the toolbar starts.
  grid_ = new ui::CollectionView(QRectF(0, 0, width, height - kToolbarHeight), layout, root);
  grid_->setBackgroundColor(Qt::white);
  grid_->registerCellClass(kCellId, [] { return new AlbumCell(); });
  grid_->setDataSource(this);
  grid_->setDelegate(this);
  root->addSubview(grid_);

  empty_ = new ui::Label(root);
  empty_->setFrame(QRectF(20, 160, width - 40, 60));
  empty_->setNumberOfLines(0);
  empty_->setTextAlignment(Qt::AlignCenter);
  empty_->setFont(ui::Font::system(ui::type::kBody));
  empty_->setTextColor(ui::Colors::gray());
  empty_->setText(QStringLiteral("这个文件夹里没有照片"));
  root->addSubview(empty_);

  auto* toolbar = new ui::View(QRectF(0, height - kToolbarHeight, width, kToolbarHeight), root);
  toolbar->setBackgroundColor(ui::Colors::barBackground());
  // A half-point line still covers one pixel through pixelRect.
  auto* hairline = new ui::View(QRectF(0, 0, width, 0.5), toolbar);
  hairline->setBackgroundColor(ui::Colors::separator());
  toolbar->addSubview(hairline);
  otherFolder_ = new ui::Button(toolbar);
  otherFolder_->setFrame(QRectF(12, 0, 140, kToolbarHeight));
  otherFolder_->setTitle(QStringLiteral("其他文件夹…"));
  otherFolder_->setTitleFont(ui::Font::system(ui::type::kBody));
  otherFolder_->setTitleColor(ui::Colors::accent());
  otherFolder_->addTarget(this, [this] { tapOtherFolder(); });
  toolbar->addSubview(otherFolder_);
  root->addSubview(toolbar);

  // This runs after the grid and label exist, so showFolder can update them.
  showFolder(PhotoLibrary::defaultFolder());
}

void AlbumViewController::showFolder(const QString& folder) {
  folder_ = folder;
  // The thumbnail cache is kept across folders because it is keyed by file path.
  assets_ = PhotoLibrary::assetsInFolder(folder);
  // Marks are dropped because they refer to the previous folder's photos.
  marked_.clear();
  updateDoneButton();
  // The model is updated even before the view loads; viewDidLoad then reads it through its own
  // showFolder call.
  if (!isViewLoaded()) return;
  empty_->setHidden(!assets_.isEmpty());
  grid_->reloadData();
}

int AlbumViewController::numberOfItemsInSection(ui::CollectionView*, int) {
  // Whole rows: the last row is filled with blank cells so that its photos
  // stand in the columns above them.
  const int n = static_cast<int>(assets_.size());
  // For example, 9 photos give (9 + 3) / 4 * 4 = 12 items, three of them blank, and 0 photos give
  // 0.
  return (n + kColumns - 1) / kColumns * kColumns;
}

ui::CollectionViewCell* AlbumViewController::cellForItemAtIndexPath(ui::CollectionView* view,
                                                                   const ui::IndexPath& indexPath) {
  // The cast holds because AlbumCell is the only class registered for this identifier.
  auto* cell = static_cast<AlbumCell*>(view->dequeueReusableCell(kCellId, indexPath));
  const bool blank = indexPath.item() >= assets_.size();
  cell->setBlank(blank);
  if (blank) return cell;
  const PhotoAsset& asset = assets_[indexPath.item()];
  // indexOf gives -1 for an unmarked photo, so the badge number is 0; the first marked photo shows
  // 1.
  cell->show(thumbnails_.value(asset.path), static_cast<int>(marked_.indexOf(asset)) + 1, maxCount_ > 1);
  // The cell first shows the cached image, or an empty one, and loading starts only when nothing
  // is cached.
  if (!thumbnails_.contains(asset.path)) loadThumbnail(indexPath.item());
  return cell;
}

void AlbumViewController::loadThumbnail(int index) {
  const QString path = assets_[index].path;
  // The flag keeps a second request for the same path from starting while one is in flight.
  if (loading_.value(path)) return;
  loading_.insert(path, true);
  PhotoLibrary::Options options;
  options.deliveryMode = PhotoLibrary::DeliveryMode::HighQualityFormat;
  PhotoLibrary::defaultManager().requestImage(
      assets_[index], QSizeF(kThumbnailPixels, kThumbnailPixels), PhotoLibrary::ContentMode::AspectFit, options, this,
      [this, path](const ui::Image& image, const PhotoLibrary::Info&) {
        loading_.remove(path);
        thumbnails_.insert(path, image);
        // The position is looked up again because assets_ may hold another folder by the time the
        // image arrives. The image is cached either way.
        const qsizetype i = assets_.indexOf(PhotoAsset{path, {}});
        if (i < 0 || !grid_) return;
        // Only a cell the grid currently has is updated; a later cellForItemAtIndexPath takes the
        // image from the cache.
        if (auto* cell = static_cast<AlbumCell*>(grid_->cellForItemAtIndexPath(ui::IndexPath::forItem(int(i), 0))))
          cell->imageView()->setImage(image);
      });
}

void AlbumViewController::didSelectItemAtIndexPath(ui::CollectionView*, const ui::IndexPath& indexPath) {
  tapPhoto(indexPath.item());
}

void AlbumViewController::tapPhoto(int index) {
  // Taps on padding cells and taps after the screen has finished are ignored.
  if (index < 0 || index >= assets_.size() || finished_) return;
  const PhotoAsset& asset = assets_[index];
  if (maxCount_ == 1) {
    finish({asset});
    return;
  }
  // Marking toggles, and once the limit is reached new marks are ignored. Numbers come from
  // positions, so removing the first of A, B, C makes B number 1.
  if (marked_.contains(asset))
    marked_.removeAll(asset);
  else if (marked_.size() < maxCount_)
    marked_.append(asset);
  updateDoneButton();
  // The whole grid is reloaded so every badge shows its new number.
  if (grid_) grid_->reloadData();
}

void AlbumViewController::updateDoneButton() {
  if (!done_) return;
  done_->setEnabled(!marked_.isEmpty());
}

void AlbumViewController::tapDone() {
  if (marked_.isEmpty()) return;
  finish(marked_);
}

void AlbumViewController::tapCancel() {
  if (finished_) return;
  // The flag is set before dismissing, so repeated taps during the dismissal do nothing.
  finished_ = true;
  // The callback is copied and the copy is called after dismissViewController, so the call does
  // not read a member afterwards.
  auto cancel = onCancel;
  dismissViewController(true);
  if (cancel) cancel();
}

void AlbumViewController::finish(const QList<PhotoAsset>& picked) {
  if (finished_) return;
  finished_ = true;
  // The same order as tapCancel: flag, copy, dismiss, then call.
  auto done = onPicked;
  dismissViewController(true);
  if (done) done(picked);
}

void AlbumViewController::tapOtherFolder() {
  // Only one dialog is open at a time; the finished handler clears dialog_.
  if (dialog_) return;
  installChineseTranslations();
  QWidget* win = view()->window();
  auto* dialog = new QFileDialog(win, QStringLiteral("选择文件夹"), folder_);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setWindowModality(Qt::WindowModal);
  // Inside the phone window, never a desktop-sized box beside it.
  if (win) {
    dialog->setWindowFlags(Qt::Sheet | Qt::FramelessWindowHint);
    // A sheet is a window, so its geometry is in screen coordinates. It covers the phone window
    // below the status bar.
    dialog->setGeometry(QRect(win->mapToGlobal(QPoint(0, ui::metrics::kStatusBarHeight)),
                              QSize(win->width(), win->height() - ui::metrics::kStatusBarHeight)));
    dialog->setMaximumSize(win->size());
  }
  dialog_ = dialog;
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& folder) {
    // An empty selection leaves the current folder shown.
    if (!folder.isEmpty()) showFolder(folder);
  });
  connect(dialog, &QFileDialog::finished, this, [this] {
    // This runs on accept and on reject. deleteLater is used because the dialog is still emitting
    // the signal, and clearing dialog_ lets a new dialog open.
    if (dialog_) dialog_->deleteLater();
    dialog_ = nullptr;
  });
  // open() shows the dialog without blocking, and the result comes through the connected signals.
  dialog->open();
}

}  // namespace widgets
