// Writing a rating.

#include "storyboards/SceneIds.h"
#include "rating/MakeCommentVC.h"
#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"
#include "ui/lists/TableViewCell.h"
#include "ui/navigation/Storyboard.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/Label.h"

namespace storyboards {

namespace {

using namespace kit;

// Heights of the review-text row and the star row. Each one is passed both to formCell and to
// addStaticCell so the cell and its table row agree.
constexpr qreal kTextRowHeight = 96;
constexpr qreal kStarRowHeight = 117;

// A grey note beside a row title.
ui::Label* rowNote(ui::TableViewCell* cell, const QString& text, qreal left, qreal height) {
  // Fixed 200-point width starting at x = left. It spans the whole given height, so its text
  // centres vertically with the row title.
  auto* note = new ui::Label(text, QRectF(left, 0, 200, height), cell->contentView());
  note->setFont(ui::Font::system(type::kFootnote));
  note->setTextColor(ui::Colors::lightGray());
  note->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return note;
}

void buildMakeCommentScene(MakeCommentVC* vc) {
  vc->setTitle(QStringLiteral("发表评价"));

  // Static rows are added as indexes 0 to 3 in display order: code, text, photos, stars.
  ui::TableViewCell* code = formCell();
  rowTitle(code, QStringLiteral("订单编号"));
  vc->lblOrderCode = rowValue(code);
  vc->addStaticCell(0, code);

  ui::TableViewCell* text = formCell(kTextRowHeight);
  vc->cellTextView = text;
  vc->addStaticCell(1, text, kTextRowHeight);

  // The photos row is kPickerTop tall for its title plus 100 for the picker. The same sum is
  // passed to addStaticCell.
  ui::TableViewCell* photos = formCell(MakeCommentVC::kPickerTop + 100);
  rowTitle(photos, QStringLiteral("晒图"), MakeCommentVC::kPickerTop);
  rowNote(photos, QStringLiteral("最多3张，让评价更直观"), kMargin + 40, MakeCommentVC::kPickerTop);
  // The photo picker under the title: three photos at most, four a row.
  vc->picker = new widgets::PhotoPicker(QRectF(11, MakeCommentVC::kPickerTop, kWidth - 22, 0), photos->contentView());
  vc->picker->setMaxCount(3);
  vc->picker->setShowsVideos(false);
  vc->picker->setColumns(4);
  vc->picker->setBackgroundColor(Qt::white);
  vc->picker->setAlbumName(QStringLiteral("Orvane"));
  vc->cellImage = photos;
  vc->addStaticCell(2, photos, MakeCommentVC::kPickerTop + 100);

  ui::TableViewCell* stars = formCell(kStarRowHeight);
  const char* titles[] = {"配送服务", "油品质量", "总体评价"};
  // Pointers to the three outlets let the loop store row i in starView1 to starView3, matching the
  // order of the titles.
  KyrStarEvaluationView** rows[] = {&vc->starView1, &vc->starView2, &vc->starView3};
  for (int i = 0; i < 3; ++i) {
    // Rows are 35 points apart starting at y 12, so their tops are at 12, 47 and 82. The last row
    // ends at 107, leaving 10 points of the 117-point cell.
    auto* title = new ui::Label(QString::fromUtf8(titles[i]), QRectF(kMargin, 12 + 35 * i, 80, 25), stars->contentView());
    title->setFont(ui::Font::system(type::kCallout));
    title->setTextColor(ui::Colors::text());
    // Five stars of five, editable, beside the title.
    auto* row = new KyrStarEvaluationView(QRectF(100, 12 + 35 * i, 160, 25), 5, true, stars->contentView());
    row->setActualScore(5);
    row->setFullScore(5);
    *rows[i] = row;
  }
  vc->cellStar = stars;
  vc->addStaticCell(3, stars, kStarRowHeight);

  // A 100-point transparent footer that holds the submit button at footerButtonFrame.
  ui::View* footer = buttonFooter(100);
  vc->btnAddComment = roundedAccentButton(QStringLiteral("提交评价"), footerButtonFrame(), footer);
  vc->btnAddComment->addTarget(vc, [vc] { vc->btnAddComment_Click(); });
  vc->tableView()->setTableFooterView(footer);
}

}  // namespace

// The comment screen is a table scene registered under kMakeCommentVC, which belongs to storyboard
// Orders.
void registerRating() {
  registerScene(kMakeCommentVC,
                tableScene<MakeCommentVC>(buildMakeCommentScene));
}

}  // namespace storyboards
