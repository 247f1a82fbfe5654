#pragma once
// Where the change reports of the show's lists end: MarkChanged sets the
// sink's changed state; ForwardChange passes it on to a chained sink when
// one is set. No lock: used under the context lock.

class ChangeSinkC {
public:
    virtual ~ChangeSinkC() = default;
    virtual void MarkChanged() = 0;
    virtual void ForwardChange()
    {
        if (m_chained != nullptr)
            m_chained->MarkChanged();
    }
    void SetChainedSink(ChangeSinkC* sink) { m_chained = sink; }
    ChangeSinkC* GetChainedSink() const { return m_chained; }

private:
    ChangeSinkC* m_chained = nullptr;
};
