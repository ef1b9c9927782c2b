// The class library's doubly linked list with opaque positions.
#pragma once

#include "platform/strings/String.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Types.h"

class CObject;

// An empty base lets callers hold a node's address without seeing its links; At casts it back to
// Node.
struct __POSITION {};
using POSITION = __POSITION*;

template <class TYPE>
class CList {
  struct Node : __POSITION {
    Node* prev;
    Node* next;
    TYPE data;
  };

 public:
  CList() = default;
  CList(const CList& o) { AddTail(o); }
  CList& operator=(const CList& o) {
    if (this != &o) { RemoveAll(); AddTail(o); }
    return *this;
  }
  ~CList() { RemoveAll(); }

  INT_PTR GetCount() const { return m_count; }
  INT_PTR GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0; }

  TYPE& GetHead() { return NonEmpty(m_head)->data; }
  const TYPE& GetHead() const { return NonEmpty(m_head)->data; }
  TYPE& GetTail() { return NonEmpty(m_tail)->data; }
  const TYPE& GetTail() const { return NonEmpty(m_tail)->data; }

  // The value is copied out first because Unlink deletes the node that holds it.
  TYPE RemoveHead() { Node* n = NonEmpty(m_head); TYPE v = n->data; Unlink(n); return v; }
  TYPE RemoveTail() { Node* n = NonEmpty(m_tail); TYPE v = n->data; Unlink(n); return v; }

  POSITION AddHead(const TYPE& v) { return Link(new Node{{}, nullptr, m_head, v}, nullptr, m_head); }
  POSITION AddTail(const TYPE& v) { return Link(new Node{{}, m_tail, nullptr, v}, m_tail, nullptr); }
  void AddTail(const CList& o) {
    for (Node* n = o.m_head; n; n = n->next) AddTail(n->data);
  }
  void RemoveAll() {
    while (m_head) Unlink(m_head);
  }

  POSITION GetHeadPosition() const { return m_head; }
  POSITION GetTailPosition() const { return m_tail; }
  // The position moves on before the element is returned and turns null after the last one, so a
  // loop can test it to know when to stop.
  TYPE& GetNext(POSITION& pos) { Node* n = At(pos); pos = n->next; return n->data; }
  const TYPE& GetNext(POSITION& pos) const { Node* n = At(pos); pos = n->next; return n->data; }
  TYPE& GetPrev(POSITION& pos) { Node* n = At(pos); pos = n->prev; return n->data; }
  const TYPE& GetPrev(POSITION& pos) const { Node* n = At(pos); pos = n->prev; return n->data; }
  TYPE& GetAt(POSITION pos) { return At(pos)->data; }
  const TYPE& GetAt(POSITION pos) const { return At(pos)->data; }
  void SetAt(POSITION pos, const TYPE& v) { At(pos)->data = v; }
  void RemoveAt(POSITION pos) { Unlink(At(pos)); }
  POSITION InsertBefore(POSITION pos, const TYPE& v) {
    if (!pos) return AddHead(v);
    Node* n = At(pos);
    return Link(new Node{{}, n->prev, n, v}, n->prev, n);
  }
  POSITION InsertAfter(POSITION pos, const TYPE& v) {
    if (!pos) return AddTail(v);
    Node* n = At(pos);
    return Link(new Node{{}, n, n->next, v}, n, n->next);
  }
  // The search starts behind the given position, so passing the last match back in finds the next
  // duplicate.
  POSITION Find(const TYPE& v, POSITION after = nullptr) const {
    for (Node* n = after ? At(after)->next : m_head; n; n = n->next)
      if (n->data == v) return n;
    return nullptr;
  }
  // With three elements, index 1 takes one step to the second element, while index 3 steps off the
  // end and gives null.
  POSITION FindIndex(INT_PTR index) const {
    if (index < 0) return nullptr;
    Node* n = m_head;
    while (n && index--) n = n->next;
    return n;
  }

 private:
  // Only null is caught here, so the caller must pass a position of this list whose element has
  // not been removed.
  static Node* At(POSITION pos) {
    if (!pos) throw CIndexException("list: null position");
    return static_cast<Node*>(pos);
  }
  Node* NonEmpty(Node* n) const {
    if (!n) throw CIndexException("list: empty");
    return n;
  }
  // A null neighbour stands for an end of the list, so m_head or m_tail takes the link instead. In
  // an empty list both are null and the node becomes head and tail at once.
  POSITION Link(Node* n, Node* prev, Node* next) {
    (prev ? prev->next : m_head) = n;
    (next ? next->prev : m_tail) = n;
    ++m_count;
    return n;
  }
  // The neighbours are joined before the delete. Other positions stay valid, but the one for this
  // node must not be used again.
  void Unlink(Node* n) {
    (n->prev ? n->prev->next : m_head) = n->next;
    (n->next ? n->next->prev : m_tail) = n->prev;
    --m_count;
    delete n;
  }

  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  INT_PTR m_count = 0;
};

class CObList : public CList<CObject*> {};
class CPtrList : public CList<void*> {};
class CStringList : public CList<CString> {};
