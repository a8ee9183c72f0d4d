#pragma once
// Templates: designer-made blueprints of objects. A copy is built by the
// template's builder and wakes as one batch, at the given pose, under an
// optional parent.

#include <functional>
#include <string>
#include <utility>

#include "platform/engine.h"

namespace Platform {

class Template {
public:
    // Fills the root of a new copy: components, children, designer values.
    using Builder = std::function<void(Object& root)>;

    Template() = default;
    Template(std::string name, Builder builder)
        : _name(std::move(name))
        , _builder(std::move(builder))
    {
    }

    const std::string& Name() const { return _name; }
    explicit operator bool() const { return static_cast<bool>(_builder); }

    // A new copy; none when the template is empty.
    Object* Instantiate(
        Engine& engine, const Vec3& position, const Quat& rotation, Object* parent = nullptr) const
    {
        if (!_builder) {
            return nullptr;
        }
        engine.BeginBuild();
        Object& root = engine.CreateObject(_name, parent);
        root.GetTransform().SetPositionAndRotation(position, rotation);
        _builder(root);
        engine.EndBuild();
        return engine.IsAlive(root.Id()) ? &root : nullptr;
    }

private:
    std::string _name;
    Builder _builder;
};

// A template whose copies carry a component of type T on their root.
template <typename T> class TemplateOf {
public:
    TemplateOf() = default;
    TemplateOf(Template t)
        : _template(std::move(t))
    {
    }
    TemplateOf(std::string name, Template::Builder builder)
        : _template(std::move(name), std::move(builder))
    {
    }

    explicit operator bool() const { return static_cast<bool>(_template); }
    const Template& Base() const { return _template; }

    T* Instantiate(Engine& engine, const Vec3& position, const Quat& rotation, Object* parent = nullptr) const
    {
        Object* o = _template.Instantiate(engine, position, rotation, parent);
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }

private:
    Template _template;
};

} // namespace Platform
