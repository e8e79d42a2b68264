#pragma once
// The add-photos grid of a form: thumbnails of the chosen photos, each with a
// remove control, and a "+" cell that opens the album to choose more (up to
// the remaining count). Photos only; a set number of thumbnails a row. The
// grid sets its own height from its rows (keeping its width and origin) and
// tells its delegate; the selection callback gets the chosen photos, in
// order, on every change.
//
// Ownership: a view of its superview; the delegate is held weakly.
// Main thread only.

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

#include "ui/views/View.h"
#include "ui/views/WeakDelegate.h"
#include "widgets/PhotoLibrary.h"

namespace ui {
class ViewController;
}

namespace widgets {

class PhotoPicker;
class AlbumViewController;

class PhotoPickerDelegate : public ui::WeakDelegate {
 public:
  // After the picker changed its own height.
  virtual void photoPickerDidChangeFrame(const QRectF& frame, PhotoPicker* picker) {}
};

class PhotoPicker : public ui::View {
  Q_OBJECT
 public:
  explicit PhotoPicker(const QRectF& frame, QWidget* parent = nullptr);
  ~PhotoPicker() override;

  void setMaxCount(int count);
  int maxCount() const { return maxCount_; }
  void setShowsVideos(bool shows) { showsVideos_ = shows; }  // the library holds photos only
  bool showsVideos() const { return showsVideos_; }
  void setColumns(int columns);
  int columns() const { return columns_; }
  void setAlbumName(const QString& name) { albumName_ = name; }
  QString albumName() const { return albumName_; }
  void setDelegate(PhotoPickerDelegate* delegate) { delegate_.reset(delegate); }
  // The screen the album is presented from (default: the window's root).
  void setPresenter(ui::ViewController* presenter) { presenter_ = presenter; }

  std::function<void(const QList<PhotoAsset>& assets)> onSelectionChanged;

  const QList<PhotoAsset>& selectedAssets() const { return selected_; }
  // Adds photos (as the album does), at most up to the limit.
  void addAssets(const QList<PhotoAsset>& assets);
  void removeAsset(int index);

  // What a finger does: the "+" cell (opens the album; returns it) and the
  // remove control of thumbnail `index`.
  AlbumViewController* tapAdd();
  void tapRemove(int index);

  // Cell frames in the picker's coordinates: thumbnails in order, then the
  // "+" cell while there is room for more.
  QRectF cellRect(int index) const;
  int cellCount() const;
  bool addCellShown() const { return selected_.size() < maxCount_; }
  QRectF removeRect(int index) const;
  qreal cellSide() const;

  static constexpr qreal kSpacing = 8;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void changed();
  void updateHeight();
  void loadThumbnail(const PhotoAsset& asset);

  int maxCount_ = 9;
  bool showsVideos_ = false;
  int columns_ = 4;
  QString albumName_;
  ui::WeakDelegatePtr<PhotoPickerDelegate> delegate_;
  QPointer<ui::ViewController> presenter_;
  QList<PhotoAsset> selected_;
  QHash<QString, QImage> thumbnails_;
  bool adjusting_ = false;
};

}  // namespace widgets
