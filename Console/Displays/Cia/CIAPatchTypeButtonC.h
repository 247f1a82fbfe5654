#pragma once
// One of the 78 buttons of the patch fixture-type chooser. What a press does
// follows from its role: a fixture type (kept by its key, looked up at the
// press), a manufacturer, a parameter-type category or a parameter type, or
// one of the pagers. A button without a role and without a type does
// nothing. GUI thread.

#include "Acn/Ids/CUUID.h"
#include "Controls/SoftSelectButtonC.h"

#include <QString>

class CIAPatchTypeSelectorC;

class CIAPatchTypeButtonC : public SoftSelectButtonC {
    Q_OBJECT
public:
    enum Role {
        ROLE_NONE = 0,
        ROLE_TYPE_PREVIOUS,
        ROLE_TYPE_NEXT,
        ROLE_MANUFACTURER_PREVIOUS,
        ROLE_MANUFACTURER_NEXT,
        ROLE_MANUFACTURER,
        ROLE_CATEGORY,
        ROLE_CATEGORY_PREVIOUS,
        ROLE_CATEGORY_NEXT,
        ROLE_PARAMETER_TYPE,
        ROLE_PARAMETER_TYPE_PREVIOUS,
        ROLE_PARAMETER_TYPE_NEXT,
    };

    explicit CIAPatchTypeButtonC(CIAPatchTypeSelectorC* owner);

    // Empty texts and names, no type, no role, not selected.
    void Clear();
    // A type button for the key, showing the model name.
    void SetType(const CUUID& key, const QString& model);
    bool HasType() const { return m_hasType; }
    const CUUID& TypeKey() const { return m_typeKey; }

    Role m_role = ROLE_NONE;
    QString m_manufacturerName;
    QString m_categoryName;
    QString m_parameterTypeName;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    CUUID m_typeKey;
    bool m_hasType = false;
    CIAPatchTypeSelectorC* m_owner;
};
