#pragma once

// The parameter editors of the plan's task kinds, unfolded in a task row: the task's name
// ("Modulbezeichnung") and the kind's parameters, filled from the task when the row opens and
// written back on "Speichern". A name that another object-owning task bears is refused.
//
// Layout of every editor: a framed panel 4 pixels inside; labels 150 pixels wide at x 6, text
// right-aligned; each field from x 160, 4 pixels above its label, to 16 pixels before the frame's
// right edge; separator lines from x 6 to 6 pixels before the right edge.

#include "claJOVShapePanel.h"
#include "uJOVTestTypes.h"

#include <vector>

class TComboBox;
class TSpinEdit;
class TEdit;
class TJOVTestProjectTasksItem;
class TLabel;

class TJOVTestViewTaskParamsVirtual : public TJOVShapePanel
{
public:
    explicit TJOVTestViewTaskParamsVirtual(QWidget *aParent);

    TJOVShapePanel *PanBorder() const { return FPanBorder; }
    int ParamHeight() const { return GetParamHeight(); }
    virtual int GetParamHeight() const { return 0; }
    virtual void Init(TJOVTestProjectTasksItem *aItem) {}
    // 0 saved, 1 the name is taken (nothing changed).
    virtual int SaveParams(TJOVTestProjectTasksItem *aItem);
    virtual void LoadParams(TJOVTestProjectTasksItem *aItem);
    TEdit *NameEdit() const { return FName; }

protected:
    TLabel *AddLabel(const QString &aText, int aTop);
    // A field whose left, top and width the layout keeps.
    void AddField(QWidget *aField, int aTop);
    void AddSeparator(int aTop);
    TComboBox *AddCombo(const QString &aLabel, int aLabelTop, int aFieldTop, bool aList);
    TEdit *AddEdit(const QString &aLabel, int aLabelTop, int aFieldTop);
    TSpinEdit *AddSpin(const QString &aLabel, int aLabelTop, int aFieldTop);
    void Resize() override;

private:
    TJOVShapePanel *FPanBorder;
    TEdit *FName;
    std::vector<std::pair<QWidget *, int>> FFields;
    std::vector<std::pair<TJOVShapePanel *, int>> FSeparators;
};

class TJOVTestViewTaskParamsDBConnect : public TJOVTestViewTaskParamsVirtual
{
public:
    explicit TJOVTestViewTaskParamsDBConnect(QWidget *aParent);
    int GetParamHeight() const override { return 218; }
    void Init(TJOVTestProjectTasksItem *aItem) override;
    int SaveParams(TJOVTestProjectTasksItem *aItem) override;
    void LoadParams(TJOVTestProjectTasksItem *aItem) override;
    // The connection-string templates offered, in order, and what each is for (shown above it in
    // the drop-down list).
    static QStringList Templates();
    static QStringList TemplateTitles();

    TComboBox *ODBC, *Expected;
    TEdit *Host, *Database, *User, *Password;
};

class TJOVTestViewTaskParamsDBDisconnect : public TJOVTestViewTaskParamsVirtual
{
public:
    explicit TJOVTestViewTaskParamsDBDisconnect(QWidget *aParent);
    int GetParamHeight() const override { return 77; }
    void Init(TJOVTestProjectTasksItem *aItem) override;
    int SaveParams(TJOVTestProjectTasksItem *aItem) override;
    void LoadParams(TJOVTestProjectTasksItem *aItem) override;

    TComboBox *Connection;
};

class TJOVTestViewTaskParamsHelpImageCreate : public TJOVTestViewTaskParamsVirtual
{
public:
    explicit TJOVTestViewTaskParamsHelpImageCreate(QWidget *aParent);
    int GetParamHeight() const override { return 142; }
    void Init(TJOVTestProjectTasksItem *aItem) override;
    int SaveParams(TJOVTestProjectTasksItem *aItem) override;
    void LoadParams(TJOVTestProjectTasksItem *aItem) override;

    TSpinEdit *Width, *Height;
    TComboBox *Expected;
};

// Store image (aImageKind ttImageCreate) and delete image (ttWorkerAddImage) share their editor.
class TJOVTestViewTaskParamsWorker : public TJOVTestViewTaskParamsVirtual
{
public:
    TJOVTestViewTaskParamsWorker(QWidget *aParent, TJOVTestProjectTasksItemTyp aOwnKind);
    int GetParamHeight() const override { return 142; }
    void Init(TJOVTestProjectTasksItem *aItem) override;
    int SaveParams(TJOVTestProjectTasksItem *aItem) override;
    void LoadParams(TJOVTestProjectTasksItem *aItem) override;

    TComboBox *Connection, *Image, *Expected;

private:
    TJOVTestProjectTasksItemTyp FOwnKind;
};

class TJOVTestViewTaskParamsWorkerAddImage : public TJOVTestViewTaskParamsWorker
{
public:
    explicit TJOVTestViewTaskParamsWorkerAddImage(QWidget *aParent)
        : TJOVTestViewTaskParamsWorker(aParent, ttWorkerAddImage)
    {}
};

class TJOVTestViewTaskParamsWorkerDelImage : public TJOVTestViewTaskParamsWorker
{
public:
    explicit TJOVTestViewTaskParamsWorkerDelImage(QWidget *aParent)
        : TJOVTestViewTaskParamsWorker(aParent, ttWorkerDelImage)
    {}
};

// The editor of a kind (nullptr for kinds without parameters), as a child of aParent.
TJOVTestViewTaskParamsVirtual *CreateTaskParamsEditor(TJOVTestProjectTasksItemTyp aTyp,
                                                      QWidget *aParent);
