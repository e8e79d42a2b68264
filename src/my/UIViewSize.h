#pragma once
// Frame accessors for any view: read one part of its frame (or of its centre)
// and replace one part while keeping the rest.

#include <QPointF>
#include <QSizeF>
#include <QWidget>

class UIViewSize {
 public:
  UIViewSize() = delete;

  static qreal x(const QWidget* view);
  static qreal y(const QWidget* view);
  static qreal width(const QWidget* view);
  static qreal height(const QWidget* view);
  static QSizeF size(const QWidget* view);
  static QPointF origin(const QWidget* view);
  static qreal centerX(const QWidget* view);
  static qreal centerY(const QWidget* view);

  static void setX(QWidget* view, qreal x);
  static void setY(QWidget* view, qreal y);
  static void setWidth(QWidget* view, qreal width);
  static void setHeight(QWidget* view, qreal height);
  static void setSize(QWidget* view, const QSizeF& size);
  static void setOrigin(QWidget* view, const QPointF& origin);
  static void setCenterX(QWidget* view, qreal centerX);
  static void setCenterY(QWidget* view, qreal centerY);
};
