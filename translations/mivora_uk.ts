<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA" sourcelanguage="ru_RU">
<context>
    <name>Mivora</name>
    <message>
        <source>Отправить письмом</source>
        <translation>Надіслати листом</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл</source>
        <translation>Не вдалося зберегти файл</translation>
    </message>
    <message>
        <source>Не удалось открыть файл «{name}»</source>
        <translation>Не вдалося відкрити файл «{name}»</translation>
    </message>
    <message>
        <source>Файлы Mivora</source>
        <translation>Файли Mivora</translation>
    </message>
    <message>
        <source>Отпустите, чтобы добавить в Mivora</source>
        <translation>Відпустіть, щоб додати в Mivora</translation>
    </message>
    <message>
        <source>Ссылка скопирована</source>
        <translation>Посилання скопійовано</translation>
    </message>
    <message>
        <source>Файл Mivora сохранён</source>
        <translation>Файл Mivora збережено</translation>
    </message>
    <message>
        <source>Удалить видео?</source>
        <translation>Видалити відео?</translation>
    </message>
    <message>
        <source>Удалить {n}?</source>
        <translation>Видалити {n}?</translation>
    </message>
    <message>
        <source>Ссылка, заметка и теги будут удалены из Mivora.</source>
        <translation>Посилання, нотатку й теги буде видалено з Mivora.</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Видалити</translation>
    </message>
    <message>
        <source>Удалено</source>
        <translation>Видалено</translation>
    </message>
    <message>
        <source>Удалено: {n}</source>
        <translation>Видалено: {n}</translation>
    </message>
    <message>
        <source>Название</source>
        <translation>Назва</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Відкрити</translation>
    </message>
    <message>
        <source>Убрать из избранного</source>
        <translation>Прибрати з обраного</translation>
    </message>
    <message>
        <source>В избранное</source>
        <translation>До обраного</translation>
    </message>
    <message>
        <source>Не просмотрено</source>
        <translation>Не переглянуто</translation>
    </message>
    <message>
        <source>Просмотрено</source>
        <translation>Переглянуто</translation>
    </message>
    <message>
        <source>Категория…</source>
        <translation>Категорія…</translation>
    </message>
    <message>
        <source>В папку…</source>
        <translation>У папку…</translation>
    </message>
    <message>
        <source>Скопировать ссылку</source>
        <translation>Скопіювати посилання</translation>
    </message>
    <message>
        <source>Поделиться</source>
        <translation>Поділитися</translation>
    </message>
    <message>
        <source>Отправить на устройство</source>
        <translation>Надіслати на пристрій</translation>
    </message>
    <message>
        <source>Отправить в Mivora</source>
        <translation>Надіслати в Mivora</translation>
    </message>
    <message>
        <source>Переименовать</source>
        <translation>Перейменувати</translation>
    </message>
    <message>
        <source>Выбрать</source>
        <translation>Вибрати</translation>
    </message>
    <message>
        <source>Категория</source>
        <translation>Категорія</translation>
    </message>
    <message>
        <source>Готово</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Новая категория</source>
        <translation>Нова категорія</translation>
    </message>
    <message>
        <source>Например, Свадьбы</source>
        <translation>Наприклад, Весілля</translation>
    </message>
    <message>
        <source>Папки</source>
        <translation>Папки</translation>
    </message>
    <message>
        <source>Папок пока нет. Создайте первую — например, «Переходы» или «Референсы».</source>
        <translation>Папок поки немає. Створіть першу — наприклад, «Переходи» або «Референси».</translation>
    </message>
    <message>
        <source>Новая папка</source>
        <translation>Нова папка</translation>
    </message>
    <message>
        <source>Доступна версия {v}</source>
        <translation>Доступна версія {v}</translation>
    </message>
    <message>
        <source>Нажмите, чтобы скачать</source>
        <translation>Натисніть, щоб завантажити</translation>
    </message>
    <message>
        <source>Ссылка в буфере</source>
        <translation>Посилання в буфері</translation>
    </message>
    <message>
        <source>Нажмите, чтобы сохранить</source>
        <translation>Натисніть, щоб зберегти</translation>
    </message>
    <message>
        <source>Добавить видео</source>
        <translation>Додати відео</translation>
    </message>
    <message>
        <source>По ссылке или через «Поделиться»</source>
        <translation>За посиланням або через «Поділитися»</translation>
    </message>
    <message>
        <source>Библиотека</source>
        <translation>Бібліотека</translation>
    </message>
    <message>
        <source>Поиск</source>
        <translation>Пошук</translation>
    </message>
    <message>
        <source>Медиатека</source>
        <translation>Медіатека</translation>
    </message>
    <message>
        <source>Музыка</source>
        <translation>Музика</translation>
    </message>
    <message>
        <source>Избранное</source>
        <translation>Обране</translation>
    </message>
    <message>
        <source>Категории</source>
        <translation>Категорії</translation>
    </message>
    <message>
        <source>Мои папки</source>
        <translation>Мої папки</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Видео, музыка и файлы — по полкам</source>
        <translation>Відео, музика й файли — по поличках</translation>
    </message>
    <message>
        <source>Сохраняйте откуда угодно</source>
        <translation>Зберігайте звідки завгодно</translation>
    </message>
    <message>
        <source>YouTube, Instagram, TikTok, VK, Rutube и любые сайты — с превью и описанием.</source>
        <translation>YouTube, Instagram, TikTok, VK, Rutube та будь-які сайти — з прев’ю та описом.</translation>
    </message>
    <message>
        <source>Раскладывает сам</source>
        <translation>Розкладає сам</translation>
    </message>
    <message>
        <source>Смотрит на название, описание и теги и выбирает категорию.</source>
        <translation>Дивиться на назву, опис і теги та вибирає категорію.</translation>
    </message>
    <message>
        <source>Музыка и тайм-коды</source>
        <translation>Музика й таймкоди</translation>
    </message>
    <message>
        <source>Музыка играет подряд, а «склейка на 0:42» в заметке открывает нужный момент.</source>
        <translation>Музика грає поспіль, а «склейка на 0:42» у нотатці відкриває потрібний момент.</translation>
    </message>
    <message>
        <source>Начать</source>
        <translation>Почати</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Оформление</source>
        <translation>Оформлення</translation>
    </message>
    <message>
        <source>Тема</source>
        <translation>Тема</translation>
    </message>
    <message>
        <source>Авто</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Светлая</source>
        <translation>Світла</translation>
    </message>
    <message>
        <source>Тёмная</source>
        <translation>Темна</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Мова</translation>
    </message>
    <message>
        <source>Автосортировка</source>
        <translation>Автосортування</translation>
    </message>
    <message>
        <source>Mivora сам определяет, что сохранено, и раскладывает по категориям. Всё происходит на устройстве, ничего никуда не отправляется.</source>
        <translation>Mivora сам визначає, що збережено, і розкладає за категоріями. Усе відбувається на пристрої, нічого нікуди не надсилається.</translation>
    </message>
    <message>
        <source>Раскладывать само</source>
        <translation>Розкладати самостійно</translation>
    </message>
    <message>
        <source>Разложить заново</source>
        <translation>Розкласти заново</translation>
    </message>
    <message>
        <source>Всё, что вы не раскладывали вручную</source>
        <translation>Усе, що ви не розкладали вручну</translation>
    </message>
    <message>
        <source>Mivora раскладывает заново</source>
        <translation>Mivora розкладає заново</translation>
    </message>
    <message>
        <source>Рядом</source>
        <translation>Поруч</translation>
    </message>
    <message>
        <source>Передавайте ссылки и файлы между устройствами в одной Wi-Fi — iPhone, iPad, Mac, Android и Windows. Без интернета и без проводов; на другом устройстве нужно нажать «Принять».</source>
        <translation>Передавайте посилання й файли між пристроями в одній Wi-Fi — iPhone, iPad, Mac, Android і Windows. Без інтернету й без дротів; на іншому пристрої треба натиснути «Прийняти».</translation>
    </message>
    <message>
        <source>Отправить файлы на устройство</source>
        <translation>Надіслати файли на пристрій</translation>
    </message>
    <message>
        <source>Принимать с других устройств</source>
        <translation>Приймати з інших пристроїв</translation>
    </message>
    <message>
        <source>Имя этого устройства</source>
        <translation>Ім’я цього пристрою</translation>
    </message>
    <message>
        <source>Копия совместима с Mivora на iPhone, iPad и Mac: перенесите файл — и всё появится там.</source>
        <translation>Копія сумісна з Mivora на iPhone, iPad і Mac: перенесіть файл — і все з’явиться там.</translation>
    </message>
    <message>
        <source>Сохранить копию</source>
        <translation>Зберегти копію</translation>
    </message>
    <message>
        <source>Копия сохранена</source>
        <translation>Копію збережено</translation>
    </message>
    <message>
        <source>Загрузить из копии</source>
        <translation>Відновити з копії</translation>
    </message>
    <message>
        <source>Статистика</source>
        <translation>Статистика</translation>
    </message>
    <message>
        <source>О приложении</source>
        <translation>Про застосунок</translation>
    </message>
    <message>
        <source>Сборка</source>
        <translation>Збірка</translation>
    </message>
    <message>
        <source>Установлена последняя версия</source>
        <translation>Встановлено останню версію</translation>
    </message>
    <message>
        <source>Сайт</source>
        <translation>Сайт</translation>
    </message>
    <message>
        <source>всего</source>
        <translation>усього</translation>
    </message>
    <message>
        <source>за неделю</source>
        <translation>за тиждень</translation>
    </message>
    <message>
        <source>просмотрено</source>
        <translation>переглянуто</translation>
    </message>
    <message>
        <source>Откуда</source>
        <translation>Звідки</translation>
    </message>
    <message>
        <source>Здесь будут ваши видео</source>
        <translation>Тут будуть ваші відео</translation>
    </message>
    <message>
        <source>Вставьте ссылку на YouTube, Instagram, TikTok или любой сайт — Mivora сам подтянет превью, название и разложит по полочкам.</source>
        <translation>Вставте посилання на YouTube, Instagram, TikTok або будь-який сайт — Mivora сам підтягне прев’ю, назву й розкладе все по поличках.</translation>
    </message>
    <message>
        <source>Импорт из файла</source>
        <translation>Імпорт із файлу</translation>
    </message>
    <message>
        <source>Ничего не найдено</source>
        <translation>Нічого не знайдено</translation>
    </message>
    <message>
        <source>В этой подборке пока пусто. Выберите «Все» или другой фильтр.</source>
        <translation>У цій добірці поки порожньо. Виберіть «Усі» або інший фільтр.</translation>
    </message>
    <message>
        <source>Показать всё</source>
        <translation>Показати все</translation>
    </message>
    <message>
        <source>Ещё</source>
        <translation>Ще</translation>
    </message>
    <message>
        <source>Фильтр</source>
        <translation>Фільтр</translation>
    </message>
    <message>
        <source>Сетка</source>
        <translation>Сітка</translation>
    </message>
    <message>
        <source>Список</source>
        <translation>Список</translation>
    </message>
    <message>
        <source>Сначала новые</source>
        <translation>Спочатку нові</translation>
    </message>
    <message>
        <source>Сначала старые</source>
        <translation>Спочатку старі</translation>
    </message>
    <message>
        <source>По названию</source>
        <translation>За назвою</translation>
    </message>
    <message>
        <source>Сначала длинные</source>
        <translation>Спочатку довгі</translation>
    </message>
    <message>
        <source>Порядок категорий</source>
        <translation>Порядок категорій</translation>
    </message>
    <message>
        <source>Выберите видео</source>
        <translation>Виберіть відео</translation>
    </message>
    <message>
        <source>Выбрано: {n}</source>
        <translation>Вибрано: {n}</translation>
    </message>
    <message>
        <source>Выбрать все</source>
        <translation>Вибрати всі</translation>
    </message>
    <message>
        <source>Действия</source>
        <translation>Дії</translation>
    </message>
    <message>
        <source>Скопировать ссылки</source>
        <translation>Скопіювати посилання</translation>
    </message>
    <message>
        <source>Открепить</source>
        <translation>Відкріпити</translation>
    </message>
    <message>
        <source>Закрепить первой</source>
        <translation>Закріпити першою</translation>
    </message>
    <message>
        <source>Скрыть из ряда</source>
        <translation>Приховати з ряду</translation>
    </message>
    <message>
        <source>Все</source>
        <translation>Усі</translation>
    </message>
    <message>
        <source>Закрепить</source>
        <translation>Закріпити</translation>
    </message>
    <message>
        <source>Показать</source>
        <translation>Показати</translation>
    </message>
    <message>
        <source>Скрыть</source>
        <translation>Приховати</translation>
    </message>
    <message>
        <source>Закреплённые идут первыми — перетащите, чтобы поменять порядок.</source>
        <translation>Закріплені йдуть першими — перетягніть, щоб змінити порядок.</translation>
    </message>
    <message>
        <source>Остальные — по количеству</source>
        <translation>Решта — за кількістю</translation>
    </message>
    <message>
        <source>Не удалось загрузить</source>
        <translation>Не вдалося завантажити</translation>
    </message>
    <message>
        <source>Отправлено на «{name}»</source>
        <translation>Надіслано на «{name}»</translation>
    </message>
    <message>
        <source>Файлов: {n}</source>
        <translation>Файлів: {n}</translation>
    </message>
    <message>
        <source>Выберите файлы и устройство</source>
        <translation>Виберіть файли й пристрій</translation>
    </message>
    <message>
        <source>Добавить файлы</source>
        <translation>Додати файли</translation>
    </message>
    <message>
        <source>Передача выключена — включите её в Настройках Mivora.</source>
        <translation>Передавання вимкнено — увімкніть його в Налаштуваннях Mivora.</translation>
    </message>
    <message>
        <source>Откройте Mivora на другом устройстве в той же Wi-Fi — iPhone, iPad, Mac, Android или Windows. Оно появится здесь само.</source>
        <translation>Відкрийте Mivora на іншому пристрої в тій самій Wi-Fi — iPhone, iPad, Mac, Android або Windows. Він з’явиться тут сам.</translation>
    </message>
    <message>
        <source>Ждём ответа там…</source>
        <translation>Чекаємо на відповідь…</translation>
    </message>
    <message>
        <source>Доставлено</source>
        <translation>Доставлено</translation>
    </message>
    <message>
        <source>Там отказались</source>
        <translation>Там відмовилися</translation>
    </message>
    <message>
        <source>Отменено</source>
        <translation>Скасовано</translation>
    </message>
    <message>
        <source>Не получилось — Mivora там открыт?</source>
        <translation>Не вийшло — Mivora там відкритий?</translation>
    </message>
    <message>
        <source>Там старая версия Mivora: уйдут только ссылки</source>
        <translation>Там стара версія Mivora: підуть лише посилання</translation>
    </message>
    <message>
        <source>«{name}» хочет передать {videos}</source>
        <translation>«{name}» хоче передати {videos}</translation>
    </message>
    <message>
        <source>и ещё {n}</source>
        <translation>і ще {n}</translation>
    </message>
    <message>
        <source>Принять</source>
        <translation>Прийняти</translation>
    </message>
    <message>
        <source>Не нужно</source>
        <translation>Не треба</translation>
    </message>
    <message>
        <source>Принимаю от «{name}»</source>
        <translation>Приймаю від «{name}»</translation>
    </message>
    <message>
        <source>Часть файлов не дошла</source>
        <translation>Частина файлів не дійшла</translation>
    </message>
    <message>
        <source>Файлы в папке «Загрузки/Mivora»</source>
        <translation>Файли в папці «Завантаження/Mivora»</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Название, автор, заметка, #тег</source>
        <translation>Назва, автор, нотатка, #тег</translation>
    </message>
    <message>
        <source>По словам ничего не нашлось</source>
        <translation>За словами нічого не знайшлося</translation>
    </message>
    <message>
        <source>Найдено: {n}</source>
        <translation>Знайдено: {n}</translation>
    </message>
    <message>
        <source>ИИ не нашёл ничего подходящего</source>
        <translation>ШІ не знайшов нічого відповідного</translation>
    </message>
    <message>
        <source>ИИ отдыхает минуту — бесплатный лимит. Попробуйте чуть позже</source>
        <translation>ШІ відпочиває хвилину — безкоштовний ліміт. Спробуйте трохи пізніше</translation>
    </message>
    <message>
        <source>ИИ сейчас недоступен — проверьте интернет или ключ в настройках</source>
        <translation>ШІ зараз недоступний — перевірте інтернет або ключ у налаштуваннях</translation>
    </message>
    <message>
        <source>Искать пока нечего</source>
        <translation>Шукати поки нічого</translation>
    </message>
    <message>
        <source>Сохраните первые видео — и здесь можно будет найти что угодно.</source>
        <translation>Збережіть перші відео — і тут можна буде знайти що завгодно.</translation>
    </message>
    <message>
        <source>Недавние</source>
        <translation>Нещодавні</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Очистити</translation>
    </message>
    <message>
        <source>Теги</source>
        <translation>Теги</translation>
    </message>
    <message>
        <source>Музыка выключится через {n} мин</source>
        <translation>Музика вимкнеться через {n} хв</translation>
    </message>
    <message>
        <source>Свернуть</source>
        <translation>Згорнути</translation>
    </message>
    <message>
        <source>Сейчас играет</source>
        <translation>Зараз грає</translation>
    </message>
    <message>
        <source>{i} из {n}</source>
        <translation>{i} з {n}</translation>
    </message>
    <message>
        <source>Перемешать</source>
        <translation>Перемішати</translation>
    </message>
    <message>
        <source>Повтор</source>
        <translation>Повтор</translation>
    </message>
    <message>
        <source>Отметить момент</source>
        <translation>Позначити момент</translation>
    </message>
    <message>
        <source>Момент {t} добавлен в заметку</source>
        <translation>Момент {t} додано в нотатку</translation>
    </message>
    <message>
        <source>Ссылка на момент</source>
        <translation>Посилання на момент</translation>
    </message>
    <message>
        <source>Ссылка на момент скопирована</source>
        <translation>Посилання на момент скопійовано</translation>
    </message>
    <message>
        <source>Таймер сна</source>
        <translation>Таймер сну</translation>
    </message>
    <message>
        <source>Выключится в {t}</source>
        <translation>Вимкнеться о {t}</translation>
    </message>
    <message>
        <source>Через {n} мин</source>
        <translation>Через {n} хв</translation>
    </message>
    <message>
        <source>Выключить таймер</source>
        <translation>Вимкнути таймер</translation>
    </message>
    <message>
        <source>Далее</source>
        <translation>Далі</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Смотреть</source>
        <translation>Дивитися</translation>
    </message>
    <message>
        <source>Без категории</source>
        <translation>Без категорії</translation>
    </message>
    <message>
        <source>Заметка</source>
        <translation>Нотатка</translation>
    </message>
    <message>
        <source>Например: склейка на 0:42, свет как в 1:24</source>
        <translation>Наприклад: склейка на 0:42, світло як на 1:24</translation>
    </message>
    <message>
        <source>Новый тег</source>
        <translation>Новий тег</translation>
    </message>
    <message>
        <source>например, свет</source>
        <translation>наприклад, світло</translation>
    </message>
    <message>
        <source>Найти по тегу</source>
        <translation>Знайти за тегом</translation>
    </message>
    <message>
        <source>Удалить тег</source>
        <translation>Видалити тег</translation>
    </message>
    <message>
        <source>Тег</source>
        <translation>Тег</translation>
    </message>
    <message>
        <source>Предложено</source>
        <translation>Запропоновано</translation>
    </message>
    <message>
        <source>Описание</source>
        <translation>Опис</translation>
    </message>
    <message>
        <source>Добавлено</source>
        <translation>Додано</translation>
    </message>
    <message>
        <source>Опубликовано</source>
        <translation>Опубліковано</translation>
    </message>
    <message>
        <source>Длительность</source>
        <translation>Тривалість</translation>
    </message>
    <message>
        <source>Ссылка</source>
        <translation>Посилання</translation>
    </message>
    <message>
        <source>Слушать</source>
        <translation>Слухати</translation>
    </message>
    <message>
        <source>В буфере нет ссылки</source>
        <translation>У буфері немає посилання</translation>
    </message>
    <message>
        <source>Нет доступа к буферу — вставьте ссылку вручную</source>
        <translation>Немає доступу до буфера — вставте посилання вручну</translation>
    </message>
    <message>
        <source>Уже в Mivora — обновили папки и заметку</source>
        <translation>Уже в Mivora — оновили папки й нотатку</translation>
    </message>
    <message>
        <source>Сохранено в Mivora</source>
        <translation>Збережено в Mivora</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Зберегти</translation>
    </message>
    <message>
        <source>Ссылка на видео</source>
        <translation>Посилання на відео</translation>
    </message>
    <message>
        <source>Вставить</source>
        <translation>Вставити</translation>
    </message>
    <message>
        <source>Mivora решит сам</source>
        <translation>Mivora вирішить сам</translation>
    </message>
    <message>
        <source>Папка</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>В папку «{name}»</source>
        <translation>У папку «{name}»</translation>
    </message>
    <message>
        <source>Например: свет в горах на 1:24</source>
        <translation>Наприклад: світло в горах на 1:24</translation>
    </message>
    <message>
        <source>Уже в Mivora — обновить</source>
        <translation>Уже в Mivora — оновити</translation>
    </message>
    <message>
        <source>Сохранить в Mivora</source>
        <translation>Зберегти в Mivora</translation>
    </message>
    <message>
        <source>Вставьте ссылку на YouTube, Instagram, TikTok, VK, Rutube или любой сайт — Mivora подтянет превью и сам разложит по категориям.</source>
        <translation>Вставте посилання на YouTube, Instagram, TikTok, VK, Rutube або будь-який сайт — Mivora підтягне прев’ю і сам розкладе за категоріями.</translation>
    </message>
    <message>
        <source>Это видео уже в Mivora</source>
        <translation>Це відео вже в Mivora</translation>
    </message>
    <message>
        <source>Создать папку</source>
        <translation>Створити папку</translation>
    </message>
    <message>
        <source>Mivora раскладывает материалы сам и заводит новые категории, если нужно</source>
        <translation>Mivora розкладає матеріали сам і створює нові категорії, якщо треба</translation>
    </message>
    <message>
        <source>Изменить</source>
        <translation>Змінити</translation>
    </message>
    <message>
        <source>Удалить папку</source>
        <translation>Видалити папку</translation>
    </message>
    <message>
        <source>Удалить «{name}»?</source>
        <translation>Видалити «{name}»?</translation>
    </message>
    <message>
        <source>Видео останутся в библиотеке.</source>
        <translation>Відео залишаться в бібліотеці.</translation>
    </message>
    <message>
        <source>Пока пусто</source>
        <translation>Поки порожньо</translation>
    </message>
    <message>
        <source>Добавьте видео в эту папку из карточки или при сохранении.</source>
        <translation>Додайте відео в цю папку з картки або під час збереження.</translation>
    </message>
    <message>
        <source>Здесь появятся подходящие видео.</source>
        <translation>Тут з’являться відповідні відео.</translation>
    </message>
    <message>
        <source>Значок</source>
        <translation>Значок</translation>
    </message>
    <message>
        <source>Собирать сюда сами</source>
        <translation>Збирати сюди самостійно</translation>
    </message>
    <message>
        <source>Новые видео со словами или из категорий ниже попадут в папку сами.</source>
        <translation>Нові відео з цими словами або з категорій нижче потраплять у папку самі.</translation>
    </message>
    <message>
        <source>Слова через запятую: переход, glitch</source>
        <translation>Слова через кому: перехід, glitch</translation>
    </message>
    <message>
        <source>Монтаж</source>
        <translation>Монтаж</translation>
    </message>
    <message>
        <source>Переходы</source>
        <translation>Переходи</translation>
    </message>
    <message>
        <source>Цветокоррекция</source>
        <translation>Кольорокорекція</translation>
    </message>
    <message>
        <source>Моушн и VFX</source>
        <translation>Моушн і VFX</translation>
    </message>
    <message>
        <source>Съёмка и свет</source>
        <translation>Зйомка й світло</translation>
    </message>
    <message>
        <source>Обучение</source>
        <translation>Навчання</translation>
    </message>
    <message>
        <source>Кино и анимация</source>
        <translation>Кіно й анімація</translation>
    </message>
    <message>
        <source>Клипы</source>
        <translation>Кліпи</translation>
    </message>
    <message>
        <source>Реклама</source>
        <translation>Реклама</translation>
    </message>
    <message>
        <source>Вдохновение</source>
        <translation>Натхнення</translation>
    </message>
    <message>
        <source>Юмор</source>
        <translation>Гумор</translation>
    </message>
    <message>
        <source>Блоги и интервью</source>
        <translation>Блоги та інтерв’ю</translation>
    </message>
    <message>
        <source>Путешествия и природа</source>
        <translation>Подорожі й природа</translation>
    </message>
    <message>
        <source>Еда</source>
        <translation>Їжа</translation>
    </message>
    <message>
        <source>Мода и красота</source>
        <translation>Мода й краса</translation>
    </message>
    <message>
        <source>Спорт</source>
        <translation>Спорт</translation>
    </message>
    <message>
        <source>ИИ и нейросети</source>
        <translation>ШІ та нейромережі</translation>
    </message>
    <message>
        <source>Технологии</source>
        <translation>Технології</translation>
    </message>
    <message>
        <source>Игры</source>
        <translation>Ігри</translation>
    </message>
    <message>
        <source>Животные</source>
        <translation>Тварини</translation>
    </message>
    <message>
        <source>Документы</source>
        <translation>Документи</translation>
    </message>
    <message>
        <source>Скриншоты</source>
        <translation>Скриншоти</translation>
    </message>
    <message>
        <source>Разное</source>
        <translation>Різне</translation>
    </message>
    <message>
        <source>{h} ч {m} мин</source>
        <translation>{h} год {m} хв</translation>
    </message>
    <message>
        <source>{h} ч</source>
        <translation>{h} год</translation>
    </message>
    <message>
        <source>{m} мин</source>
        <translation>{m} хв</translation>
    </message>
    <message>
        <source>{s} с</source>
        <translation>{s} с</translation>
    </message>
    <message>
        <source>только что</source>
        <translation>щойно</translation>
    </message>
    <message>
        <source>{n} мин назад</source>
        <translation>{n} хв тому</translation>
    </message>
    <message>
        <source>{n} ч назад</source>
        <translation>{n} год тому</translation>
    </message>
    <message>
        <source>вчера</source>
        <translation>учора</translation>
    </message>
    <message>
        <source>день</source>
        <translation>день</translation>
    </message>
    <message>
        <source>дня</source>
        <translation>дні</translation>
    </message>
    <message>
        <source>дней</source>
        <translation>днів</translation>
    </message>
    <message>
        <source>назад</source>
        <translation>тому</translation>
    </message>
    <message>
        <source>минуту</source>
        <translation>хвилину</translation>
    </message>
    <message>
        <source>минуты</source>
        <translation>хвилини</translation>
    </message>
    <message>
        <source>минут</source>
        <translation>хвилин</translation>
    </message>
    <message>
        <source>час</source>
        <translation>годину</translation>
    </message>
    <message>
        <source>часа</source>
        <translation>години</translation>
    </message>
    <message>
        <source>часов</source>
        <translation>годин</translation>
    </message>
    <message>
        <source>видео</source>
        <translation>відео</translation>
    </message>
    <message>
        <source>материал</source>
        <translation>матеріал</translation>
    </message>
    <message>
        <source>материала</source>
        <translation>матеріали</translation>
    </message>
    <message>
        <source>материалов</source>
        <translation>матеріалів</translation>
    </message>
    <message>
        <source>ссылка</source>
        <translation>посилання</translation>
    </message>
    <message>
        <source>ссылки</source>
        <translation>посилання</translation>
    </message>
    <message>
        <source>ссылок</source>
        <translation>посилань</translation>
    </message>
    <message>
        <source>папка</source>
        <translation>папка</translation>
    </message>
    <message>
        <source>папки</source>
        <translation>папки</translation>
    </message>
    <message>
        <source>папок</source>
        <translation>папок</translation>
    </message>
    <message>
        <source>VK Видео</source>
        <translation>VK Відео</translation>
    </message>
    <message>
        <source>Дзен</source>
        <translation>Дзен</translation>
    </message>
    <message>
        <source>Открыть в браузере</source>
        <translation>Відкрити в браузері</translation>
    </message>
    <message>
        <source>Открыть в {app}</source>
        <translation>Відкрити в {app}</translation>
    </message>
    <message>
        <source>В файле нет видео</source>
        <translation>У файлі немає відео</translation>
    </message>
    <message>
        <source>Новых видео нет, дополнено {n}</source>
        <translation>Нових відео немає, доповнено {n}</translation>
    </message>
    <message>
        <source>Новых видео нет — всё уже в Mivora</source>
        <translation>Нових відео немає — усе вже в Mivora</translation>
    </message>
    <message>
        <source>Добавлено {videos}, пропущено {n}</source>
        <translation>Додано {videos}, пропущено {n}</translation>
    </message>
    <message>
        <source>Добавлено {videos}</source>
        <translation>Додано {videos}</translation>
    </message>
    <message>
        <source>Это не резервная копия Mivora</source>
        <translation>Це не резервна копія Mivora</translation>
    </message>
    <message>
        <source>Копия сделана в более новой версии Mivora — обновите приложение</source>
        <translation>Копію зроблено в новішій версії Mivora — оновіть застосунок</translation>
    </message>
    <message>
        <source>Видео из {app}</source>
        <translation>Відео з {app}</translation>
    </message>
    <message>
        <source>В копии неверное значение «{key}» — импорт остановлен</source>
        <translation>У копії неправильне значення «{key}» — імпорт зупинено</translation>
    </message>
    <message>
        <source>Б</source>
        <translation>Б</translation>
    </message>
    <message>
        <source>КБ</source>
        <translation>КБ</translation>
    </message>
    <message>
        <source>МБ</source>
        <translation>МБ</translation>
    </message>
    <message>
        <source>ГБ</source>
        <translation>ГБ</translation>
    </message>
    <message>
        <source>ТБ</source>
        <translation>ТБ</translation>
    </message>
    <message>
        <source>Предыдущее</source>
        <translation>Попереднє</translation>
    </message>
    <message>
        <source>Следующее</source>
        <translation>Наступне</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Воспроизвести</source>
        <translation>Відтворити</translation>
    </message>
    <message>
        <source>Добавить тег %1</source>
        <translation>Додати тег %1</translation>
    </message>
    <message>
        <source>Подробности</source>
        <translation>Подробиці</translation>
    </message>
    <message>
        <source>Смотреть с %1</source>
        <translation>Дивитися з %1</translation>
    </message>
    <message>
        <source>Это не файл закладок</source>
        <translation>Це не файл закладок</translation>
    </message>
    <message>
        <source>Закладки сохранены</source>
        <translation>Закладки збережено</translation>
    </message>
    <message>
        <source>Резервная копия повреждена: ошибка в строке {line}, позиция {column} — ничего не изменено</source>
        <translation>Резервну копію пошкоджено: помилка в рядку {line}, позиція {column} — нічого не змінено</translation>
    </message>
    <message>
        <source>Резервная копия повреждена — ничего не изменено</source>
        <translation>Резервну копію пошкоджено — нічого не змінено</translation>
    </message>
    <message>
        <source>В тексте больше {n} ссылок — ничего не импортировано</source>
        <translation>У тексті понад {n} посилань — нічого не імпортовано</translation>
    </message>
    <message>
        <source>Файл больше {size} — такой импорт не поддерживается, ничего не изменено</source>
        <translation>Файл більший за {size} — такий імпорт не підтримується, нічого не змінено</translation>
    </message>
    <message>
        <source>В папке пока нет видео</source>
        <translation>У папці ще немає відео</translation>
    </message>
    <message>
        <source>Ищем…</source>
        <translation>Шукаємо…</translation>
    </message>
    <message>
        <source>Импорт закладок</source>
        <translation>Імпорт закладок</translation>
    </message>
    <message>
        <source>Экспорт закладок</source>
        <translation>Експорт закладок</translation>
    </message>
    <message>
        <source>Экспортировать закладки</source>
        <translation>Експортувати закладки</translation>
    </message>
    <message>
        <source>Закладки (*.html *.htm)</source>
        <translation>Закладки (*.html *.htm)</translation>
    </message>
    <message>
        <source>Файл закладок из браузера</source>
        <translation>Файл закладок із браузера</translation>
    </message>
    <message>
        <source>Для браузера и других программ</source>
        <translation>Для браузера та інших програм</translation>
    </message>
</context>
</TS>
