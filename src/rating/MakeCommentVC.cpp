/*
 * Runs the rating screen in two stages. The first button press sends the three scores, the text
 * and the codes. When the server accepts, ratingStored_ is set and a photo round starts. In a
 * round, dealWithImages queues the photos not yet uploaded. uploadNext reads the first photo at
 * full quality, uploadImage sends it, and photoUploaded or photoSkipped drops it and moves to the
 * next. roundEnded closes the round with one message, or with finishSuccess. The queue, the error
 * fields and the HUD are shared by these steps, so only one round runs at a time.
 */
#include "rating/MakeCommentVC.h"

#include "base/Log.h"
#include "common/MyUtil.h"
#include "util/TimeStamps.h"
#include "views/QelTextView.h"
#include "model/ResultModel.h"
#include "net/CommentDAL.h"
#include "net/ServerRequest.h"
#include "ui/navigation/NavigationBar.h"
#include "ui/navigation/NavigationController.h"
#include "ui/overlays/AlertView.h"
#include "ui/overlays/ProgressHud.h"
#include "ui/views/Button.h"
#include "ui/views/Label.h"
#include "ui/views/Metrics.h"
#include "ui/views/Responder.h"
#include "ui/views/TapGestureRecognizer.h"

using namespace Qt::Literals::StringLiterals;

MakeCommentVC::MakeCommentVC() = default;
MakeCommentVC::~MakeCommentVC() = default;

void MakeCommentVC::viewDidLoad() {
  TableViewController::viewDidLoad();
  initView();
  initData();
}

void MakeCommentVC::initView() {
  // Text view.
  textView = new QelTextView(QRectF(QPointF(0, 0), QSizeF(view()->size())), cellTextView);
  textView->setMyPlaceholder(u"说说您对本次服务的评价吧，对他人帮助很大哦～"_s);
  textView->setMyPlaceholderColor(ui::rgb(218, 218, 222));
  if (cellTextView) cellTextView->contentView()->addSubview(textView);

  // The photo picker and the star rows, placed by the scene, report to the screen.
  if (picker) {
    picker->setDelegate(this);
    picker->setPresenter(this);
    // The picker keeps the handler; the weak pointer makes a call after the screen is gone do
    // nothing.
    QPointer<MakeCommentVC> self(this);
    picker->onSelectionChanged = [self](const QList<widgets::PhotoAsset>& assets) {
      if (self) self->selPhotos = assets;
    };
  }
  for (KyrStarEvaluationView* row : {starView1, starView2, starView3})
    if (row) row->setDelegate(this);

  // A tap outside the fields hides the keyboard; the tap still reaches the
  // buttons, stars and the picker beneath.
  new ui::TapGestureRecognizer(view(), [this] { viewTapped(); });
}

void MakeCommentVC::initData() {
  if (lblOrderCode) lblOrderCode->setText(order_code);
  // The scores start at 5 to match the star rows' starting value until the first change.
  s1 = s2 = s3 = 5;
}

void MakeCommentVC::viewWillAppear(bool animated) {
  TableViewController::viewWillAppear(animated);
  if (ui::NavigationController* nav = navigationController()) {
    // The bar's state is taken only on the first appearance, so a later appearance, when the bar
    // is already translucent, does not overwrite the value to restore.
    if (savedTranslucent_ < 0) savedTranslucent_ = nav->navigationBar()->isTranslucent() ? 1 : 0;
    nav->navigationBar()->setTranslucent(true);
  }
}

void MakeCommentVC::viewWillDisappear(bool animated) {
  TableViewController::viewWillDisappear(animated);
  // The bar belongs to the tab: later screens get it back as it was.
  if (ui::NavigationController* nav = navigationController(); nav && savedTranslucent_ >= 0)
    nav->navigationBar()->setTranslucent(savedTranslucent_ == 1);
}

void MakeCommentVC::viewTapped() { ui::Responder::endEditing(view()); }

void MakeCommentVC::didChangeStar() {
  base::log(QStringLiteral("1这次星级为 %1").arg(int(starView1->actualScore())));
  base::log(QStringLiteral("2这次星级为 %1").arg(int(starView2->actualScore())));
  base::log(QStringLiteral("3这次星级为 %1").arg(int(starView3->actualScore())));
  // Every change reads all three rows again, so s1 to s3 always match the stars.
  s1 = static_cast<int>(starView1->actualScore());
  s2 = static_cast<int>(starView2->actualScore());
  s3 = static_cast<int>(starView3->actualScore());
}

void MakeCommentVC::photoPickerDidChangeFrame(const QRectF&, widgets::PhotoPicker*) {
  // Reloading makes the table ask heightForRowAtIndexPath again, so the photo cell grows with the
  // picker.
  if (isViewLoaded()) tableView()->reloadData();
}

qreal MakeCommentVC::heightForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  // The photo cell's height follows the picker: a 100-point picker gives 52 + 100 + 12 = 164.
  if (cellImage && picker && staticCell(indexPath) == cellImage.data())
    return kPickerTop + picker->height() + kPickerBottomMargin;
  return TableViewController::heightForRowAtIndexPath(table, indexPath);
}

qreal MakeCommentVC::heightForHeaderInSection(ui::TableView*, int) { return 0.001; }

qreal MakeCommentVC::heightForFooterInSection(ui::TableView*, int) { return 15; }

void MakeCommentVC::btnAddComment_Click() {
  // When the rating is already stored, a new press only starts another photo round.
  if (ratingStored_) {
    // The rating is on the server: only the photos that did not arrive go again.
    uploadHud_ = ui::ProgressHud::showHUDAddedTo(view(), true);
    uploadHud_->setLabelText(u"评论提交中，请稍候"_s);
    dealWithImages();
    return;
  }
  ServerRequest(this, CommentDAL::kMakeComment({.order_code = order_code,
                                                 .send_service = QString::number(s1),
                                                 .oils_service = QString::number(s2),
                                                 .global_service = QString::number(s3),
                                                 .notes = textView ? textView->text() : QString(),
                                                 .driver_code = driver_code,
                                                 .user_code = user_code}))
      .overlay(view(), u"评论提交中，请稍候"_s)
      .onSuccess([this](const ResultModel& result) { makeCommentFinished(result); })
      .send();
}

void MakeCommentVC::makeCommentFinished(const ResultModel&) {
  // This is set before the photos go, so a later retry never sends the rating again.
  ratingStored_ = true;
  if (selPhotos.isEmpty()) {
    base::log(u"没有图，上传成功"_s);
    finishSuccess();
    return;
  }
  base::log(u"有图，开始上传"_s);
  uploadHud_ = ui::ProgressHud::showHUDAddedTo(view(), true);
  uploadHud_->setLabelText(u"评论提交中，请稍候"_s);
  dealWithImages();
}

void MakeCommentVC::dealWithImages() {
  // The queue is rebuilt in the picked order without the photos already uploaded. Example: with A,
  // B and C picked, A uploaded and B refused, the next round sends B, then C.
  queue_.clear();
  for (const widgets::PhotoAsset& asset : selPhotos)
    if (!uploaded_.contains(asset.path)) queue_ << asset;
  refusal_.clear();
  failed_ = false;
  unreadable_ = false;
  uploadNext();
}

void MakeCommentVC::uploadNext() {
  // An empty queue ends the round; with no errors recorded this leads to finishSuccess.
  if (queue_.isEmpty()) {
    roundEnded();
    return;
  }
  // The photo stays at the head of the queue until its outcome removes it.
  const widgets::PhotoAsset asset = queue_.first();
  widgets::PhotoLibrary::Options options;
  options.deliveryMode = widgets::PhotoLibrary::DeliveryMode::HighQualityFormat;
  widgets::PhotoLibrary::defaultManager().requestImage(
      asset, QSizeF(ui::metrics::kScreenWidth, ui::metrics::kScreenHeight),
      widgets::PhotoLibrary::ContentMode::AspectFit, options, this,
      [this, asset](const ui::Image& image, const widgets::PhotoLibrary::Info& info) {
        // The handler may be called first with a preview; only the full delivery goes on.
        if (info.degraded) return;  // a preview, not the photo
        if (image.isNull()) {
          base::log(QStringLiteral("评价图片读取失败: %1").arg(asset.path));
          photoSkipped();
          return;
        }
        uploadImage(asset, image);
      });
}

QString MakeCommentVC::freshFileName() {
  QString name;
  // The random part is drawn again until the name is new for this screen, so names never repeat
  // across rounds.
  do {
    name = QStringLiteral("%1_%2.jpg").arg(order_code, TimeStamps::getRandoms());
  } while (usedNames_.contains(name));
  usedNames_.insert(name);
  return name;
}

void MakeCommentVC::uploadImage(const widgets::PhotoAsset& asset, const ui::Image& image) {
  const QByteArray data = image.jpegData(kJpegQuality);
  if (data.isEmpty()) {
    photoSkipped();
    return;
  }
  const QString path = asset.path;
  const QString fileName = freshFileName();
  // One toast for the whole round, when it ends.
  ServerRequest(this, CommentDAL::kUploadCommentImg(data, fileName))
      .onSuccess([this, path](const ResultModel&) { photoUploaded(path); })
      .onRefused([this](const ResultModel& result) {
        // The server's message is shown when it has one, else a general failure text.
        refusal_ = result.return_info.isEmpty() ? u"图片上传失败"_s : result.return_info;
        // A refusal or failure ends the round at once, so no later photo is sent ahead of this
        // one.
        roundEnded();
      })
      .onFailed([this] {
        failed_ = true;
        roundEnded();
      })
      .noFailureToast()
      .send();
}

void MakeCommentVC::photoUploaded(const QString& path) {
  uploaded_.insert(path);
  if (!queue_.isEmpty()) queue_.removeFirst();
  uploadNext();
}

void MakeCommentVC::photoSkipped() {
  // The unread photo is not added to uploaded_, so the next round tries it again.
  unreadable_ = true;
  if (!queue_.isEmpty()) queue_.removeFirst();
  uploadNext();
}

void MakeCommentVC::roundEnded() {
  // The rest of the queue is dropped. The message follows a fixed order: a refusal first, then a
  // network failure, then an unread photo; only a round with none of these ends in success.
  queue_.clear();
  if (uploadHud_) uploadHud_->hide(true);
  uploadHud_ = nullptr;
  if (!refusal_.isEmpty()) {
    MyUtil::showHud(view(), refusal_);
  } else if (failed_) {
    MyUtil::showHud(view(), u"网络异常"_s);
  } else if (unreadable_) {
    MyUtil::showHud(view(), u"图片读取失败，请重新选择"_s);
  } else {
    finishSuccess();
  }
}

void MakeCommentVC::finishSuccess() {
  // The alert is shown and the screen is popped back to its opener.
  MyUtil::showDelayAlert(new ui::AlertView(u"提示"_s, u"评价成功"_s, nullptr, u"确定"_s));
  if (navigationController()) navigationController()->popViewController(true);
}
