#pragma once
// A picture control: shows a picture file of the program folder, scaled to the control's size,
// and reports clicks. Clickable pictures show a hand pointer. A disabled picture is drawn greyed
// and takes no clicks. A missing file leaves the control empty.
#include <QLabel>

class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent, const QString& name, bool clickable = false);

    // Loads a picture given relative to the program folder ("\Files\x.bmp"); the letter case of
    // the name does not matter. Returns false when there is no such picture.
    bool setPictureFile(const QString& relative);
    // The full path last asked for ("" before the first), whether or not it could be loaded.
    QString pictureFile() const { return m_file; }
    bool hasPicture() const { return !m_picture.isNull(); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void showScaled();
    QString m_file;
    QPixmap m_picture;
    bool m_clickable;
    bool m_pressed = false;
};
