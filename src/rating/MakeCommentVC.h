#pragma once
// Rating one delivered order: three star rows (delivery, fuel quality,
// overall; 5 each at start), a text and up to three photos from the album.
// Submitting sends the rating, then uploads each photo as its own JPEG named
// "<order_code>_<random>.jpg", one after the other in the order they were
// picked: the server keeps them in the order they arrive. The screen closes
// with "评价成功" only when the rating is stored and every photo arrived; a
// photo that cannot be read is skipped and reported, a refused or failed
// upload is reported and stops the round (a later photo sent before it would
// take its place). The screen stays then, and sending again uploads only the
// photos that did not arrive, in order, and never sends the rating twice.
//
// Storyboard "Orders", "makeCommentVC"; the opener sets order_code,
// driver_code and user_code and pushes it. Outlets connected by the scene.

#include <QPointer>
#include <QSet>
#include <QString>

#include "views/KyrStarEvaluationView.h"
#include "ui/lists/TableViewController.h"
#include "widgets/PhotoLibrary.h"
#include "widgets/PhotoPicker.h"

class QelTextView;
class ResultModel;

namespace ui {
class Button;
class Label;
class ProgressHud;
}  // namespace ui

class MakeCommentVC : public ui::TableViewController,
                      public DidChangedStarDelegate,
                      public widgets::PhotoPickerDelegate {
  Q_OBJECT
 public:
  MakeCommentVC();
  ~MakeCommentVC() override;

  // Set by the opener.
  QString order_code;
  QString driver_code;
  QString user_code;

  // Outlets.
  QPointer<ui::Label> lblOrderCode;
  QPointer<ui::TableViewCell> cellTextView;
  QPointer<ui::TableViewCell> cellImage;
  QPointer<ui::TableViewCell> cellStar;
  QPointer<ui::Button> btnAddComment;
  // The photo picker and the star rows (delivery, fuel, overall), placed by the scene.
  widgets::PhotoPicker* picker = nullptr;
  KyrStarEvaluationView* starView1 = nullptr;
  KyrStarEvaluationView* starView2 = nullptr;
  KyrStarEvaluationView* starView3 = nullptr;

  QelTextView* textView = nullptr;
  int s1 = 5, s2 = 5, s3 = 5;
  QList<widgets::PhotoAsset> selPhotos;

  // Action.
  void btnAddComment_Click();

  // Whether the server stored the rating (then only photos are sent again).
  bool ratingStored() const { return ratingStored_; }
  // Photos whose upload the server accepted.
  const QSet<QString>& uploadedPhotos() const { return uploaded_; }

  void didChangeStar() override;
  void photoPickerDidChangeFrame(const QRectF& frame, widgets::PhotoPicker* picker) override;
  qreal heightForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  qreal heightForHeaderInSection(ui::TableView* tableView, int section) override;
  qreal heightForFooterInSection(ui::TableView* tableView, int section) override;

  // Where the picker sits in its cell, and the cell's height around it.
  static constexpr qreal kPickerTop = 52;
  static constexpr qreal kPickerBottomMargin = 12;
  static constexpr double kJpegQuality = 0.001;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void initView();
  void initData();
  void viewTapped();
  void makeCommentFinished(const ResultModel& result);
  void dealWithImages();
  void uploadNext();
  void uploadImage(const widgets::PhotoAsset& asset, const ui::Image& image);
  void photoUploaded(const QString& path);
  void photoSkipped();
  void roundEnded();
  void finishSuccess();
  QString freshFileName();

  bool ratingStored_ = false;
  QSet<QString> uploaded_;
  QSet<QString> usedNames_;
  // One photo round: the photos still to send, in the picked order (the
  // first one is on its way), and what went wrong.
  QList<widgets::PhotoAsset> queue_;
  QString refusal_;
  bool failed_ = false;
  bool unreadable_ = false;
  QPointer<ui::ProgressHud> uploadHud_;
  int savedTranslucent_ = -1;  // the bar's translucency before this screen (-1: not taken)
};
