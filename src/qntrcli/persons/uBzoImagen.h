#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QLabel;
class TDataSource;
class TDBImage;
class TDBTextEdit;

// "Imagen": one picture with its description kept for an entity of a
// business object (the rented properties' pictures, 19). The picture is
// loaded, pasted, copied, cut, removed or saved from its context menu and
// stored as JPEG. Parameters [mode, continue inserting, BZO_ID, ID].
class TdlgBzoImagen : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgBzoImagen(QWidget* owner = nullptr);

    TDataSource* const dsBzoImage;

    QLabel* lbBanner() const { return m_lbBanner; }
    TDBTextEdit* edDescripcion() const { return m_edDescripcion; }
    TDBImage* dbImagen() const { return m_dbImagen; }

    int BzoID() const { return m_bzoID; }
    int OwnerID() const { return m_ownerID; }

    // Puts the picture of the file (or of the bytes) into the row as JPEG.
    void LoadPicture(const QByteArray& Picture);
    void LoadPictureFile(const QString& FileName);

    // The caller opens TMDP.tbBzoImage empty (IMG_ID -1) and closes it.
    static int InsertImagen(int BzoID, int OwnerID, bool ContinueInsert);
    // Opens TMDP.tbBzoImage on the image and edits it.
    static int EditImagen(int ImgID);

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;

private:
    void showPictureMenu(const QPoint& position);

    QLabel* m_lbBanner;
    TDBTextEdit* m_edDescripcion;
    TDBImage* m_dbImagen;
    int m_bzoID = -1;
    int m_ownerID = -1;
};
