// The recently-used-files list: a bounded, owning list of entries, oldest first.
#pragma once

#include <QString>
#include <memory>
#include <vector>

// One entry of the list: a caption to show and the file's path, both kept exactly as given.
class TMVMRUItem
{
public:
    explicit TMVMRUItem(const QString &ACaption);
    TMVMRUItem(const QString &ACaption, const QString &AFilename);

    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &Value) { FCaption = Value; }
    const QString &FileName() const { return FFilename; }
    void SetFileName(const QString &Value) { FFilename = Value; }

private:
    QString FFilename;
    QString FCaption;
};

// The entry storage of a TMVMRU. Every slot up to Count() holds an entry; the list owns them, so
// removing an entry destroys it. The number of storage slots (Capacity) is part of the settings
// file: it starts at 0, the first entry makes one slot, it doubles whenever an entry does not fit,
// and removing entries never lowers it.
class TMVMRUItemList
{
public:
    explicit TMVMRUItemList(bool AOwnsObjects = true) : m_ownsObjects(AOwnsObjects) {}
    TMVMRUItemList(const TMVMRUItemList &) = delete;
    TMVMRUItemList &operator=(const TMVMRUItemList &) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    // The entry at Index; EArgumentOutOfRangeException outside 0..Count()-1.
    TMVMRUItem *Items(int Index) const;
    TMVMRUItem *operator[](int Index) const { return Items(Index); }

    // Appends Item (which must not be null) and answers its index.
    int Add(std::unique_ptr<TMVMRUItem> Item);
    // Removes and destroys the entry at Index; EArgumentOutOfRangeException outside the list.
    void Delete(int Index);
    // Removes and destroys every entry, the last first. The storage slots stay.
    void Clear();

    int Capacity() const { return m_capacity; }
    // Sets the number of storage slots; never below Count().
    void SetCapacity(int Value);

    // Kept for the settings file. Entries are always released with the list, whatever the flag says.
    bool OwnsObjects() const { return m_ownsObjects; }
    void SetOwnsObjects(bool Value) { m_ownsObjects = Value; }

private:
    void CheckIndex(int Index) const;

    std::vector<std::unique_ptr<TMVMRUItem>> m_items;
    int m_capacity = 0;
    bool m_ownsObjects = true;
};

// Recently used files. New entries go to the end; adding to a list that has reached MaxCount first
// drops the oldest entry (one per call: a longer list is never trimmed).
class TMVMRU
{
public:
    TMVMRU();
    explicit TMVMRU(int AMax);
    ~TMVMRU();
    TMVMRU(const TMVMRU &) = delete;
    TMVMRU &operator=(const TMVMRU &) = delete;

    // Adds (Caption, FileName) unless an entry with both exactly equal exists; then answers False.
    // An empty FileName adds nothing (but still makes room on a full list) and answers True.
    bool Add(const QString &Caption, const QString &FileName);
    // Adds FileName unless some entry already has it, captioned with its file name without extension.
    void AddFileName(const QString &FileName);
    // Removes every entry whose file name equals AFileName exactly.
    void DeleteByFileName(const QString &AFileName);

    // The INI form: section "MRU" with Count, Caption0, FileName0, Caption1, ...
    void SaveToFile(const QString &FileName);
    // Appends the entries stored in the INI file FileName; a missing file adds nothing.
    void LoadFromFile(const QString &FileName);
    // There is no registry on this platform: both do nothing.
    void SaveToRegistry(const QString &FileName);
    void LoadFromRegistry(const QString &FileName);

    // The entry list itself. Setting it releases the previous list (a null list becomes an empty one).
    const std::shared_ptr<TMVMRUItemList> &MRUItems() const { return FItems; }
    void SetMRUItems(std::shared_ptr<TMVMRUItemList> Value);

    int MaxCount() const { return FMaxCount; }
    // Stores the bound only; entries beyond it stay until the next add.
    void SetMaxCount(int Value) { FMaxCount = Value; }

    // Shortcuts to the entry list.
    int Count() const { return FItems->Count(); }
    TMVMRUItem *Items(int Index) const { return FItems->Items(Index); }
    void Delete(int Index) { FItems->Delete(Index); }

private:
    class IniFile;
    void SaveToIni(IniFile &Ini);
    void LoadFromIni(const IniFile &Ini);
    void MakeRoom();

    std::shared_ptr<TMVMRUItemList> FItems;
    int FMaxCount;
};
