#pragma once

// Doubly linked list of item pointers with a count, a head and a tail. The list does not own
// its items, except that DeleteAll deletes them.
template <class T>
class CLIST {
public:
    struct Node {
        Node* m_Prev = nullptr;
        Node* m_Next = nullptr;
        T* m_Item = nullptr;
    };

    CLIST() = default;
    ~CLIST() { RemoveAll(); }
    CLIST(const CLIST&) = delete;
    CLIST& operator=(const CLIST&) = delete;

    int GetCount() const { return m_Count; }
    Node* GetHead() const { return m_Head; }
    Node* GetTail() const { return m_Tail; }

    Node* AddTail(T* item)
    {
        Node* node = new Node;
        node->m_Item = item;
        LinkTail(node);
        ++m_Count;
        return node;
    }
    Node* AddHead(T* item)
    {
        Node* node = new Node;
        node->m_Item = item;
        node->m_Next = m_Head;
        (m_Head ? m_Head->m_Prev : m_Tail) = node;
        m_Head = node;
        ++m_Count;
        return node;
    }
    Node* Find(const T* item) const
    {
        for (Node* n = m_Head; n; n = n->m_Next)
            if (n->m_Item == item)
                return n;
        return nullptr;
    }
    // Unlinks and frees the node (the item stays).
    void Unlink(Node* node)
    {
        Detach(node);
        delete node;
        --m_Count;
    }
    bool Remove(const T* item)
    {
        Node* node = Find(item);
        if (!node)
            return false;
        Unlink(node);
        return true;
    }
    // Empties the list; the items stay.
    void RemoveAll()
    {
        while (m_Head)
            Unlink(m_Head);
    }
    // Deletes every item and empties the list.
    void DeleteAll()
    {
        while (m_Head) {
            T* item = m_Head->m_Item;
            Unlink(m_Head);
            delete item;
        }
    }

    // Reorders in place. From the head as current node, until the current node is the tail:
    // walk the nodes after it, keeping a candidate (first the current node) that becomes the
    // walked node whenever compare(candidate item, walked item) answers exactly -1; if the
    // candidate is still the current node the next node becomes current, otherwise the
    // candidate is moved directly behind the current node, the current node is moved to the
    // tail, and the node now following the candidate becomes current. A comparison that
    // does not order consistently cannot make it run forever: it stops after count^2 + count
    // steps.
    void Order(int (*compare)(T*, T*))
    {
        Node* current = m_Head;
        long guard = static_cast<long>(m_Count) * m_Count + m_Count;
        while (current && current != m_Tail && guard-- > 0) {
            Node* candidate = current;
            for (Node* n = current->m_Next; n; n = n->m_Next)
                if (compare(candidate->m_Item, n->m_Item) == -1)
                    candidate = n;
            if (candidate == current) {
                current = current->m_Next;
                continue;
            }
            Detach(candidate);
            LinkAfter(current, candidate);
            Detach(current);
            LinkTail(current);
            current = candidate->m_Next;
        }
    }

private:
    void Detach(Node* node)
    {
        (node->m_Prev ? node->m_Prev->m_Next : m_Head) = node->m_Next;
        (node->m_Next ? node->m_Next->m_Prev : m_Tail) = node->m_Prev;
        node->m_Prev = node->m_Next = nullptr;
    }
    void LinkTail(Node* node)
    {
        node->m_Prev = m_Tail;
        node->m_Next = nullptr;
        (m_Tail ? m_Tail->m_Next : m_Head) = node;
        m_Tail = node;
    }
    void LinkAfter(Node* at, Node* node)
    {
        node->m_Prev = at;
        node->m_Next = at->m_Next;
        (at->m_Next ? at->m_Next->m_Prev : m_Tail) = node;
        at->m_Next = node;
    }

    int m_Count = 0;
    Node* m_Head = nullptr;
    Node* m_Tail = nullptr;
};
