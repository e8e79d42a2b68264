#pragma once
// The album: a phone-like screen showing the photos of a folder (the user's
// Pictures folder at first) as a grid of square thumbnails, newest first,
// four to a row; thumbnails are decoded on the thread pool. With a limit of
// one photo a tap chooses it at once; with a larger limit taps mark photos
// (numbered in the order they were marked, up to the limit) and "完成"
// chooses them. "其他文件夹" opens Qt's folder dialog (in Chinese, inside the
// window) to show another folder; "取消" closes without a choice.
//
// Presented inside a navigation controller (present() does it); it closes
// itself before calling onPicked / onCancel. Main thread only.

#include <QHash>
#include <QList>
#include <QFileDialog>
#include <QPointer>

#include <functional>

#include "ui/lists/CollectionViewDataSource.h"
#include "ui/lists/CollectionViewDelegate.h"
#include "ui/navigation/ViewController.h"
#include "widgets/PhotoLibrary.h"


namespace ui {
class Button;
class CollectionView;
class Label;
}  // namespace ui

namespace widgets {

class AlbumViewController : public ui::ViewController,
                            public ui::CollectionViewDataSource,
                            public ui::CollectionViewDelegate {
  Q_OBJECT
 public:
  // `maxCount` photos at most (1: a tap chooses).
  explicit AlbumViewController(int maxCount = 1, QObject* parent = nullptr);
  ~AlbumViewController() override;

  // Presents the album from `presenter` in a navigation controller, from the bottom.
  static AlbumViewController* present(ui::ViewController* presenter, int maxCount,
                                      std::function<void(const QList<PhotoAsset>&)> onPicked,
                                      std::function<void()> onCancel = {});

  std::function<void(const QList<PhotoAsset>&)> onPicked;
  std::function<void()> onCancel;

  int maxCount() const { return maxCount_; }
  // The folder shown and its photos.
  void showFolder(const QString& folder);
  QString folder() const { return folder_; }
  const QList<PhotoAsset>& assets() const { return assets_; }
  // The photos marked so far, in the order they were marked.
  const QList<PhotoAsset>& marked() const { return marked_; }

  // What a finger does (tests and the grid's taps).
  void tapPhoto(int index);
  void tapDone();
  void tapCancel();
  void tapOtherFolder();
  // The folder dialog while it is open.
  QFileDialog* folderDialog() const { return dialog_; }

  ui::CollectionView* collectionView() const { return grid_; }
  ui::Label* emptyLabel() const { return empty_; }

  // Loads Qt's own Chinese texts (dialogs, text-field menus) once.
  static void installChineseTranslations();

  int numberOfItemsInSection(ui::CollectionView* view, int section) override;
  ui::CollectionViewCell* cellForItemAtIndexPath(ui::CollectionView* view, const ui::IndexPath& indexPath) override;
  void didSelectItemAtIndexPath(ui::CollectionView* view, const ui::IndexPath& indexPath) override;

  static constexpr int kColumns = 4;
  static constexpr qreal kSpacing = 2;
  static constexpr int kThumbnailPixels = 200;

 protected:
  void viewDidLoad() override;

 private:
  void finish(const QList<PhotoAsset>& picked);
  void updateDoneButton();
  void loadThumbnail(int index);

  int maxCount_;
  QString folder_;
  QList<PhotoAsset> assets_;
  QList<PhotoAsset> marked_;
  QHash<QString, ui::Image> thumbnails_;
  QHash<QString, bool> loading_;
  ui::CollectionView* grid_ = nullptr;
  ui::Label* empty_ = nullptr;
  ui::Button* otherFolder_ = nullptr;
  ui::BarButtonItem* done_ = nullptr;
  QPointer<QFileDialog> dialog_;
  bool finished_ = false;
};

}  // namespace widgets
