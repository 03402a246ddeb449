#pragma once

#include <QWidget>

// One of the four step banners: the step's number and text in dark red bold letters, then a chevron,
// drawn as vectors into the top-left 320 x 20 pixels so that it stays crisp at any scale.
class BannerPicture final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit BannerPicture(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
